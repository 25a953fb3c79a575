/*
 * Lets the user tick up to a maximum number of library photos, numbered in the order they were
 * ticked, and hands the decoded photos to a finish handler after dismissing itself. viewDidLoad
 * builds the bar and the PhotoGrid and adds a numbered badge to each cell. Taps go to toggleFile;
 * a thumbnail that fails to load marks its file unreadable and unticks it. Done decodes every
 * ticked file through PhotoDecoder. Only when all of them decode does the picker dismiss and pass
 * them on; otherwise the failures are marked and the rest stay ticked. Cancel clears finishing_,
 * so a decode still running delivers nothing.
 */
#include "platform/services/MultiPhotoPickerController.h"

#include "platform/base/Log.h"
#include "platform/services/PhotoDecoder.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"

#include <algorithm>

namespace services {

namespace {

const ui::Color tickColor = ui::Color::rgb255(9, 187, 7);

// Every bar button sits at y 20 with height 44; only x and width vary.
std::shared_ptr<ui::Button> barButton(const std::string& title, ui::Color color, double x, double width) {
    auto button = PhotoGrid::barButton(title, color);
    button->setFrame(ui::Rect(x, 20, width, 44));
    return button;
}

}  // namespace

std::shared_ptr<MultiPhotoPickerController> MultiPhotoPickerController::create(int maximumCount) {
    return std::make_shared<MultiPhotoPickerController>(maximumCount);
}

// Before the view loads, only the stored tint changes; viewDidLoad then uses tint_ for the title
// and the buttons it creates.
void MultiPhotoPickerController::setNavigationBarTintColor(ui::Color color) {
    tint_ = color;
    if (!isViewLoaded()) return;
    titleLabel_->setTextColor(color);
    cancelButton_->setTitleColor(color);
    doneButton_->setTitleColor(color);
}

// Before the view loads this is only stored; viewDidLoad applies it when it creates the done
// button.
void MultiPhotoPickerController::setDoneDisabledTitleColor(ui::Color color) {
    doneDisabled_ = color;
    if (isViewLoaded()) doneButton_->setTitleColor(color, ui::ControlState::disabled);
}

void MultiPhotoPickerController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    statusBar_.darken();
}

void MultiPhotoPickerController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    statusBar_.restore();
}

void MultiPhotoPickerController::viewDidLoad() {
    auto root = view();
    ui::Rect b = root->bounds();
    root->setBackgroundColor(ui::Color::whiteColor());

    auto bar = PhotoGrid::bar(b.width(), titleLabel_);
    titleLabel_->setText("相机胶卷");
    titleLabel_->setTextColor(tint_);

    // The actions and grid callbacks capture a weak pointer, so views the controller owns do not
    // keep it alive, and a tap after it is gone does nothing.
    std::weak_ptr<MultiPhotoPickerController> weak = sharedAs<MultiPhotoPickerController>();
    cancelButton_ = barButton(kCancelTitle, tint_, 8, 60);
    cancelButton_->addAction([weak](ui::Control&) {
        if (auto self = weak.lock()) self->cancel();
    }, ui::ControlEvent::touchUpInside);
    bar->addSubview(cancelButton_);
    doneButton_ = barButton(kDoneTitle, tint_, b.width() - 88, 80);
    // refreshTicks enables the done button only while something is ticked, so this colour shows
    // whenever nothing is.
    doneButton_->setTitleColor(doneDisabled_, ui::ControlState::disabled);
    doneButton_->addAction([weak](ui::Control&) {
        if (auto self = weak.lock()) self->finish();
    }, ui::ControlEvent::touchUpInside);
    bar->addSubview(doneButton_);
    root->addSubview(bar);

    buildGrid();
    refreshTicks();
}

void MultiPhotoPickerController::buildGrid() {
    std::weak_ptr<MultiPhotoPickerController> weak = sharedAs<MultiPhotoPickerController>();
    auto grid = PhotoGrid::build(view()->bounds(), [weak](const std::string& name) {
        if (auto self = weak.lock()) self->toggleFile(name);
    });
    grid_ = grid.view;
    view()->addSubview(grid_);
    // An empty library gets no cells, no badges and no thumbnail loading.
    if (grid.cells.empty()) return;

    for (auto& cell : grid.cells) {
        double side = cell.thumb->frame().width();
        // Each badge is a 22-point circle (corner radius 11, clipped) 4 points in from the cell's
        // top right corner. It takes no touches, so taps reach the cell's button.
        auto badge = ui::Label::create(ui::Rect(side - 26, 4, 22, 22));
        badge->setFont(ui::Font::boldSystemFont(13));
        badge->setTextAlignment(ui::TextAlignment::center);
        badge->setTextColor(ui::Color::whiteColor());
        badge->setBackgroundColor(tickColor);
        badge->layer().setCornerRadius(11);
        badge->setClipsToBounds(true);
        badge->setUserInteractionEnabled(false);
        cell.button->addSubview(badge);
        cells_.push_back({cell.fileName, cell.button, badge});
    }
    // Thumbnails load only after cells_ is complete, so an unreadable report can always find its
    // cell.
    PhotoGrid::loadThumbnails(grid, [weak](const std::string& name) {
        if (auto self = weak.lock()) self->photoIsUnreadable(name);
    });
}

void MultiPhotoPickerController::photoIsUnreadable(const std::string& fileName) {
    // Removing the name from ticked_ renumbers the rest: with a, b and c ticked and b unreadable,
    // c's badge goes from 3 to 2.
    unreadable_.insert(fileName);
    auto cell = std::find_if(cells_.begin(), cells_.end(), [&](const Cell& c) { return c.fileName == fileName; });
    if (cell != cells_.end()) PhotoGrid::markUnreadable(*cell->button);
    std::erase(ticked_, fileName);
    refreshTicks();
}

bool MultiPhotoPickerController::toggleFile(const std::string& fileName) {
    auto cell = std::find_if(cells_.begin(), cells_.end(), [&](const Cell& c) { return c.fileName == fileName; });
    // Refuses unknown names, taps while the ticked photos are being decoded, and unreadable files;
    // the result says whether the ticks changed.
    if (cell == cells_.end() || finishing_ || isUnreadable(fileName)) return false;
    auto it = std::find(ticked_.begin(), ticked_.end(), fileName);
    if (it != ticked_.end()) {
        ticked_.erase(it);
    } else {
        // At the maximum a further tick is refused, but unticking still works.
        if (static_cast<int>(ticked_.size()) >= maximumCount_) return false;
        ticked_.push_back(fileName);
    }
    refreshTicks();
    return true;
}

void MultiPhotoPickerController::refreshTicks() {
    for (auto& cell : cells_) {
        auto it = std::find(ticked_.begin(), ticked_.end(), cell.fileName);
        bool on = it != ticked_.end();
        cell.badge->setHidden(!on);
        // The badge number is the file's position in ticked_ plus one, so the numbers follow the
        // order of ticking.
        cell.badge->setText(on ? std::to_string(it - ticked_.begin() + 1) : std::string());
    }
    if (!doneButton_) return;
    doneButton_->setEnabled(!ticked_.empty());
    // Example: with two photos ticked the title is kDoneTitle followed by "(2)".
    doneButton_->setTitle(ticked_.empty() ? std::string(kDoneTitle)
                                          : std::string(kDoneTitle) + "(" + std::to_string(ticked_.size()) + ")");
}

void MultiPhotoPickerController::finish() {
    if (ticked_.empty() || finishing_) return;
    // While set, finishing_ blocks toggles and a second Done until decoded or cancel clears it.
    finishing_ = true;
    doneButton_->setEnabled(false);
    std::vector<std::filesystem::path> files;
    auto folder = PhotoLibrary::folder();
    for (const auto& name : ticked_) files.push_back(folder / name);
    // files is captured by value so that decoded can match photos[i] to files[i] by index when
    // naming failures.
    PhotoDecoder::decode<MultiPhotoPickerController>(
        files, {}, sharedAs<MultiPhotoPickerController>(),
        [files](MultiPhotoPickerController& self, PhotoDecoder::Photos photos) { self.decoded(files, photos); });
}

void MultiPhotoPickerController::decoded(const std::vector<std::filesystem::path>& files,
                                         const std::vector<std::shared_ptr<ui::Image>>& photos) {
    if (!finishing_) return;  // cancelled while decoding: nothing leaves the picker
    finishing_ = false;
    bool allRead = true;
    // Each null photo marks its file unreadable, which also unticks it; the bound on both sizes
    // guards a photos vector shorter than files.
    for (size_t i = 0; i < files.size() && i < photos.size(); ++i) {
        if (photos[i]) continue;
        allRead = false;
        base::Log::write("photo picker: cannot decode " + files[i].string());
        photoIsUnreadable(files[i].filename().string());
    }
    // Only photos that can be sent leave the picker; the merchant sees which could not.
    if (!allRead || photos.empty()) {
        // After any failure the picker stays up with the readable photos still ticked, so a second
        // Done can send them.
        refreshTicks();
        return;
    }
    // keep holds the controller alive while it dismisses; the handler and photos are copied into
    // the completion, which runs the handler.
    auto keep = sharedAs<MultiPhotoPickerController>();
    auto handler = finishHandler_;
    dismissViewController(true, [handler, photos] {
        if (handler) handler(photos);
    });
}

void MultiPhotoPickerController::cancel() {
    // Clearing finishing_ makes a decode still in flight return at once in decoded, so nothing
    // reaches the handler.
    finishing_ = false;
    auto keep = sharedAs<MultiPhotoPickerController>();
    dismissViewController(true);
}

}  // namespace services
