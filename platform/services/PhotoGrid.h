#pragma once
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class ImageView;
class Label;
class ScrollView;
class View;
}  // namespace ui

namespace services {

// What the phone's two photo pickers show alike: a bar across the top with a centred title,
// and under it the photo library (PhotoLibrary) as a grid of thumbnails, each a button titled
// with its file name, or "没有照片" when the folder is empty. A photo that cannot be read shows
// as unreadable (UnreadablePhotoMark) and takes no taps. Each picker adds its own bar buttons
// and decides what a tap does.
class PhotoGrid {
public:
    static constexpr int columns = 4;
    static constexpr double barHeight = 64;

    struct Cell {
        std::filesystem::path file;
        std::string fileName;
        std::shared_ptr<ui::Button> button;
        std::shared_ptr<ui::ImageView> thumb;  // filled in by loadThumbnails
    };
    struct Grid {
        std::shared_ptr<ui::ScrollView> view;
        std::vector<Cell> cells;  // in the library's order
    };

    // The bar across `width` with its title label (bold, centred between the bar's buttons).
    static std::shared_ptr<ui::View> bar(double width, std::shared_ptr<ui::Label>& title);
    // A bar button showing `title`.
    static std::shared_ptr<ui::Button> barButton(const std::string& title, ui::Color color);
    // The grid under the bar of a screen with these bounds; a tap on a cell calls `tapped` with
    // its file name. Not yet added to the screen.
    static Grid build(ui::Rect bounds, std::function<void(const std::string& fileName)> tapped);
    // Decodes the cells' pictures off the main thread (PhotoDecoder), no larger than the
    // thumbnails show them; each thumbnail fills in when they are ready, and each photo that
    // does not decode is marked unreadable and reported to `unreadable` on the main thread.
    static void loadThumbnails(const Grid& grid, std::function<void(const std::string& fileName)> unreadable);
    // The cell's tile shows the photo cannot be read and takes no more taps.
    static void markUnreadable(ui::Button& tile);
};

}  // namespace services
