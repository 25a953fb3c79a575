/*
 * Builds the picker's top bar and its thumbnail grid, then fills the thumbnails in afterwards.
 * build() lays out one button per library image, in rows of `columns`, inside a scroll view under
 * the bar and returns the cells. loadThumbnails() then decodes all of their files off the main
 * thread and, for each result, either sets the thumbnail or marks the tile unreadable and reports
 * its file name. The decode results are applied only while the grid's scroll view lives.
 */
#include "platform/services/PhotoGrid.h"

#include "platform/services/PhotoDecoder.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/UnreadablePhotoMark.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace services {

std::shared_ptr<ui::View> PhotoGrid::bar(double width, std::shared_ptr<ui::Label>& title) {
    auto bar = ui::View::create(ui::Rect(0, 0, width, barHeight));
    bar->setBackgroundColor(ui::Color::white(0.97));
    // The title leaves 80 points on each side for the bar's buttons.
    title = ui::Label::create(ui::Rect(80, 20, width - 160, 44));
    title->setFont(ui::Font::boldSystemFont(17));
    title->setTextAlignment(ui::TextAlignment::center);
    bar->addSubview(title);
    return bar;
}

std::shared_ptr<ui::Button> PhotoGrid::barButton(const std::string& title, ui::Color color) {
    auto button = ui::Button::create(ui::ButtonType::custom);
    button->setTitle(title);
    button->setTitleColor(color);
    button->titleLabel()->setFont(ui::Font::systemFont(17));
    return button;
}

PhotoGrid::Grid PhotoGrid::build(ui::Rect bounds, std::function<void(const std::string& fileName)> tapped) {
    Grid grid;
    // The scroll view starts under the bar and fills the rest of the bounds.
    grid.view = ui::ScrollView::create(ui::Rect(0, barHeight, bounds.width(), bounds.height() - barHeight));
    grid.view->setAlwaysBounceVertical(true);

    auto files = PhotoLibrary::imageFiles();
    // An empty library shows only this label and returns no cells, so loadThumbnails() then does
    // nothing.
    if (files.empty()) {
        auto empty = ui::Label::create(ui::Rect(0, 40, bounds.width(), 30));
        empty->setText("没有照片");
        empty->setTextColor(ui::Color::gray());
        empty->setTextAlignment(ui::TextAlignment::center);
        grid.view->addSubview(empty);
        return grid;
    }
    double gap = 4;
    // Square thumbnails with a 4-point gap between and around them; with 4 columns on a 320-wide
    // screen a side would be (320 − 20) / 4 = 75, and the cell 93 high, leaving 18 points below
    // the thumbnail for the file name.
    double side = (bounds.width() - gap * (columns + 1)) / columns;
    double cellHeight = side + 18;
    for (size_t i = 0; i < files.size(); i++) {
        // The index fills rows left to right: with 4 columns, i = 5 sits in column 1 of row 1.
        double x = gap + static_cast<double>(i % columns) * (side + gap);
        double y = gap + static_cast<double>(i / columns) * (cellHeight + gap);
        std::string name = files[i].filename().string();
        auto button = ui::Button::create(ui::Rect(x, y, side, cellHeight), ui::ButtonType::custom);
        button->setTitle(name);
        button->setTitleColor(ui::Color::darkGray());
        button->titleLabel()->setFont(ui::Font::systemFont(10));
        button->setContentVerticalAlignment(ui::ContentVerticalAlignment::bottom);
        auto thumb = ui::ImageView::create(ui::Rect(0, 0, side, side));
        thumb->setContentMode(ui::ContentMode::scaleAspectFill);
        thumb->setClipsToBounds(true);
        thumb->setBackgroundColor(ui::Color::white(0.9));
        thumb->setUserInteractionEnabled(false);
        // Inserted at index 0 so the title draws over it; with interaction off, taps on the
        // thumbnail reach the button.
        button->insertSubview(thumb, 0);
        button->addAction([tapped, name](ui::Control&) { tapped(name); }, ui::ControlEvent::touchUpInside);
        grid.view->addSubview(button);
        grid.cells.push_back({files[i], name, button, thumb});
    }
    // Rounds up, so 5 files in 4 columns make 2 rows.
    size_t rows = (files.size() + columns - 1) / columns;
    grid.view->setContentSize({bounds.width(), gap + static_cast<double>(rows) * (cellHeight + gap)});
    return grid;
}

void PhotoGrid::loadThumbnails(const Grid& grid, std::function<void(const std::string& fileName)> unreadable) {
    if (grid.cells.empty()) return;
    std::vector<std::filesystem::path> files;
    // Holds the views weakly, so the pending decode does not keep a removed cell alive.
    struct Tile {
        std::string fileName;
        std::weak_ptr<ui::Button> button;
        std::weak_ptr<ui::ImageView> thumb;
    };
    std::vector<Tile> tiles;
    for (const auto& cell : grid.cells) {
        files.push_back(cell.file);
        tiles.push_back({cell.fileName, cell.button, cell.thumb});
    }
    // Decoded for the thumbnail's own pixels: a library photo at full size would take megabytes.
    PhotoDecoder::Options options{ui::ImagePlace::of(*grid.cells.front().thumb)};
    // The scroll view is the owner, so if it is gone when decoding ends, nothing is applied or
    // reported.
    PhotoDecoder::decode<ui::ScrollView>(
        std::move(files), options, grid.view,
        [tiles = std::move(tiles), unreadable = std::move(unreadable)](ui::ScrollView&, PhotoDecoder::Photos photos) {
            // Both sizes are checked, so a shorter photo list than tile list never reads past its
            // end.
            for (size_t i = 0; i < tiles.size() && i < photos.size(); ++i) {
                if (photos[i]) {
                    if (auto thumb = tiles[i].thumb.lock()) thumb->setImage(photos[i]);
                    continue;
                }
                auto button = tiles[i].button.lock();
                if (!button) continue;
                markUnreadable(*button);
                if (unreadable) unreadable(tiles[i].fileName);
            }
        });
}

void PhotoGrid::markUnreadable(ui::Button& tile) {
    // A tile that is already disabled is left alone, so a tile is never marked twice; the mark
    // covers the square thumbnail area, not the name below it.
    if (!tile.isEnabled()) return;
    double side = tile.bounds().width();
    tile.addSubview(UnreadablePhotoMark::create(ui::Rect(0, 0, side, side)));
    tile.setEnabled(false);
}

}  // namespace services
