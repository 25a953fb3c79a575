#pragma once
#include "platform/services/DarkStatusBar.h"
#include "platform/services/PhotoGrid.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Image;
}

namespace services {

// The phone's multi-photo picker: the photo library (PhotoLibrary) as a grid of thumbnails,
// each a button titled with its file name. A tap ticks a photo (its badge shows its place in
// the order of ticking) or unticks it; no more than the maximum can be ticked. "完成" decodes
// the ticked photos off the main thread, each no larger than the screen zoomed 3x shows it, and
// hands them, in ticking order, to the finish handler on the main thread, then the picker
// dismisses itself; "取消" only dismisses. A photo that cannot be decoded (or passes the decode
// budget) is logged with its file and handed as nullptr, so the caller counts it as failed.
class MultiPhotoPickerController : public ui::ViewController {
public:
    using FinishHandler = std::function<void(const std::vector<std::shared_ptr<ui::Image>>& photos)>;

    static constexpr const char* kDoneTitle = "完成";
    static constexpr const char* kCancelTitle = "取消";
    static constexpr int columns = PhotoGrid::columns;
    static constexpr double barHeight = PhotoGrid::barHeight;

    static std::shared_ptr<MultiPhotoPickerController> create(int maximumCount);
    explicit MultiPhotoPickerController(int maximumCount) : maximumCount_(maximumCount < 1 ? 1 : maximumCount) {}
    std::string className() const override { return "MultiPhotoPickerController"; }

    int maximumCount() const { return maximumCount_; }
    void setFinishHandler(FinishHandler handler) { finishHandler_ = std::move(handler); }
    // The bar's buttons and title.
    void setNavigationBarTintColor(ui::Color color);
    // The done button's title while nothing is ticked.
    void setDoneDisabledTitleColor(ui::Color color);

    // What taps and automation do. Answers false when the file is not listed, or when it is
    // not ticked and the maximum is reached.
    bool toggleFile(const std::string& fileName);
    const std::vector<std::string>& ticked() const { return ticked_; }
    void finish();
    void cancel();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void buildGrid();
    void refreshTicks();
    static std::vector<std::shared_ptr<ui::Image>> decode(const std::vector<std::filesystem::path>& files);

    struct Cell {
        std::string fileName;
        std::shared_ptr<ui::Button> button;
        std::shared_ptr<ui::Label> badge;
    };

    int maximumCount_;
    FinishHandler finishHandler_;
    ui::Color tint_ = ui::Color::systemBlue();
    ui::Color doneDisabled_ = ui::Color::lightGray();
    std::vector<std::string> ticked_;
    std::vector<Cell> cells_;
    bool finishing_ = false;
    DarkStatusBar statusBar_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<ui::Button> doneButton_;
    std::shared_ptr<ui::ScrollView> grid_;
};

}  // namespace services
