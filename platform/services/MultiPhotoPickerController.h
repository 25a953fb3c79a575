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
#include <set>
#include <string>
#include <vector>

namespace ui {
class Image;
}

namespace services {

// The phone's multi-photo picker: the photo library (PhotoLibrary) as a grid of thumbnails,
// each a button titled with its file name. A tap ticks a photo (its badge shows its place in
// the order of ticking) or unticks it; no more than the maximum can be ticked, and a photo
// that cannot be read (damaged, or past the decode budget) shows as unreadable and cannot be
// ticked. "完成" decodes the ticked photos off the main thread (PhotoDecoder), each no larger
// than the screen zoomed 3x shows it, and hands them, in ticking order, to the finish handler
// on the main thread, then the picker dismisses itself; "取消" only dismisses. So the handler
// only ever gets pictures: a ticked photo found unreadable at 完成 is logged with its file,
// marked and unticked, and the picker stays open with the rest still ticked.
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

    // What taps and automation do. Answers false when the file is not listed or unreadable, or
    // when it is not ticked and the maximum is reached.
    bool toggleFile(const std::string& fileName);
    const std::vector<std::string>& ticked() const { return ticked_; }
    bool isUnreadable(const std::string& fileName) const { return unreadable_.count(fileName) > 0; }
    void finish();
    void cancel();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void buildGrid();
    void refreshTicks();
    void photoIsUnreadable(const std::string& fileName);
    void decoded(const std::vector<std::filesystem::path>& files, const std::vector<std::shared_ptr<ui::Image>>& photos);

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
    std::set<std::string> unreadable_;
    std::vector<Cell> cells_;
    bool finishing_ = false;
    DarkStatusBar statusBar_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<ui::Button> doneButton_;
    std::shared_ptr<ui::ScrollView> grid_;
};

}  // namespace services
