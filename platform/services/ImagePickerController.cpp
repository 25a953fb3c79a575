/*
 * A photo picker screen with two modes: a grid of the photo folder's files, or a camera area that
 * previews and captures the camera image file. rebuild() replaces the content on each appearance
 * and each visible source change, and it bumps generation_. Every decode captures that counter and
 * drops its result if it has changed since, so results from an earlier build or an abandoned shot
 * never land. A picked cell or a used shot goes through finishWith(), which hands the result to
 * the delegate or, without one, dismisses the controller.
 */
#include "platform/services/ImagePickerController.h"

#include "platform/base/Log.h"
#include "platform/services/CameraAuthorization.h"
#include "platform/services/PhotoDecoder.h"
#include "platform/services/PhotoGrid.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Layer.h"

#include <algorithm>
#include <cstring>

namespace services {

namespace {

const ui::Color tint = ui::Color::systemBlue();

// The editor's default crop: the largest centred square.
std::shared_ptr<ui::Image> centreSquare(const ui::Image& image) {
    // Worked example: a 400×300 image gives side 300, x0 = 50, y0 = 0, so 50 columns are cut from
    // each side.
    int w = image.pixelWidth(), h = image.pixelHeight();
    int side = std::min(w, h);
    // An empty image has no crop, so editedImage is null in that case.
    if (side <= 0) return nullptr;
    auto out = std::make_shared<ui::Image>(side, side, image.scale());
    int x0 = (w - side) / 2, y0 = (h - side) / 2;
    for (int y = 0; y < side; y++) {
        // Each output row is one copy of side pixels from source row y + y0, starting at column
        // x0; offsets count pixels, and each row is w pixels wide.
        std::memcpy(out->pixels() + static_cast<size_t>(y) * side,
                    image.pixels() + static_cast<size_t>(y + y0) * w + x0, sizeof(uint32_t) * side);
    }
    return out;
}

}  // namespace

std::shared_ptr<ImagePickerController> ImagePickerController::create() {
    return std::make_shared<ImagePickerController>();
}

bool ImagePickerController::isSourceTypeAvailable(SourceType type) {
    // Only the camera depends on the hardware; both library sources always count as available.
    return type == SourceType::camera ? PhotoLibrary::hasCamera() : true;
}

void ImagePickerController::setSourceType(SourceType type) {
    sourceType_ = type;
    // While hidden, the change waits for viewWillAppear, which rebuilds anyway.
    if (isViewLoaded() && isAppeared()) rebuild();
}

std::string ImagePickerController::title() const {
    switch (sourceType_) {
    case SourceType::photoLibrary: return "照片";
    case SourceType::savedPhotosAlbum: return "相机胶卷";
    case SourceType::camera: return "相机";
    }
    // Reached only for a value outside the listed enumerators.
    return "照片";
}

void ImagePickerController::viewDidLoad() {
    auto root = view();
    ui::Rect b = root->bounds();
    root->setBackgroundColor(ui::Color::whiteColor());

    auto bar = PhotoGrid::bar(b.width(), titleLabel_);
    bar->setAutoresizingMask(ui::autoresizingFlexibleWidth);
    cancelButton_ = PhotoGrid::barButton("取消", tint);
    cancelButton_->setFrame(ui::Rect(b.width() - 70, 20, 60, 44));
    // The button's action holds only a weak reference, so the view tree the controller owns does
    // not keep the controller alive.
    std::weak_ptr<ImagePickerController> weak = std::static_pointer_cast<ImagePickerController>(shared());
    cancelButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->cancel();
        },
        ui::ControlEvent::touchUpInside);
    bar->addSubview(cancelButton_);
    root->addSubview(bar);
}

void ImagePickerController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    rebuild();  // the folder or the source may have changed since the last time
    // Every source has the light bar under the status bar, the camera's too.
    statusBar_.darken();
}

void ImagePickerController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Undoes the darken() from viewWillAppear, so the two calls stay paired.
    statusBar_.restore();
}

void ImagePickerController::rebuild() {
    if (!isViewLoaded()) return;
    if (content_) content_->removeFromSuperview();
    // Decodes started for the old content now see a different generation and drop their results.
    ++generation_;
    grid_ = {};
    unreadable_.clear();
    // These flags are cleared here because the decodes that would clear them are now dropped;
    // otherwise a stale picking_ would refuse every later pick.
    picking_ = shooting_ = false;
    preview_.reset(), shutterButton_.reset(), retakeButton_.reset(), captured_.reset();
    titleLabel_->setText(title());
    if (sourceType_ == SourceType::camera) {
        buildCamera();
    } else {
        buildLibrary();
    }
}

void ImagePickerController::buildLibrary() {
    std::weak_ptr<ImagePickerController> weak = sharedAs<ImagePickerController>();
    grid_ = PhotoGrid::build(view()->bounds(), [weak](const std::string& name) {
        if (auto self = weak.lock()) self->pickFile(name);
    });
    // Files whose thumbnails fail are recorded, so pickFile refuses them before trying a full
    // decode.
    PhotoGrid::loadThumbnails(grid_, [weak](const std::string& name) {
        if (auto self = weak.lock()) self->unreadable_.insert(name);
    });
    content_ = grid_.view;
    view()->addSubview(grid_.view);
}

void ImagePickerController::buildCamera() {
    auto root = view();
    ui::Rect b = root->bounds();
    // The camera area starts below the bar and fills the rest of the root view.
    auto area = ui::View::create(ui::Rect(0, barHeight, b.width(), b.height() - barHeight));
    area->setBackgroundColor(ui::Color::black());
    content_ = area;
    root->addSubview(area);
    double h = area->bounds().height();

    auto status = CameraAuthorization::status();
    // Without access or a camera, only a note is shown; preview_ and both buttons stay null from
    // rebuild().
    if (status == CameraAuthorization::Status::denied || status == CameraAuthorization::Status::restricted ||
        !PhotoLibrary::hasCamera()) {
        auto note = ui::Label::create(ui::Rect(0, h / 2 - 15, b.width(), 30));
        note->setText(PhotoLibrary::hasCamera() ? "没有访问相机的权限" : "相机不可用");
        note->setTextColor(ui::Color::whiteColor());
        note->setTextAlignment(ui::TextAlignment::center);
        area->addSubview(note);
        return;
    }
    // Opening the camera is where the phone asks the person; here the answer is yes.
    if (status == CameraAuthorization::Status::notDetermined) CameraAuthorization::requestAccess(nullptr);

    // The preview stops 100 points above the bottom, leaving room for the buttons placed at h -
    // 80.
    preview_ = ui::ImageView::create(ui::Rect(0, 0, b.width(), h - 100));
    preview_->setContentMode(ui::ContentMode::scaleAspectFit);
    area->addSubview(preview_);
    showLiveView();

    std::weak_ptr<ImagePickerController> weak = sharedAs<ImagePickerController>();
    shutterButton_ = PhotoGrid::barButton("拍照", ui::Color::whiteColor());
    shutterButton_->setFrame(ui::Rect(b.width() / 2 - 60, h - 80, 120, 60));
    shutterButton_->addAction(
        [weak](ui::Control&) {
            // One button does both jobs: while a photo is captured it uses it, otherwise it takes
            // one.
            if (auto self = weak.lock()) self->captured_ ? self->usePhoto() : self->takePhoto();
        },
        ui::ControlEvent::touchUpInside);
    area->addSubview(shutterButton_);

    retakeButton_ = PhotoGrid::barButton("重拍", ui::Color::whiteColor());
    retakeButton_->setFrame(ui::Rect(10, h - 80, 80, 60));
    retakeButton_->setHidden(true);
    retakeButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->retake();
        },
        ui::ControlEvent::touchUpInside);
    area->addSubview(retakeButton_);
}

void ImagePickerController::decode(
    const std::filesystem::path& file, const ui::ImagePlace& place, bool reductions,
    std::function<void(ImagePickerController&, const std::shared_ptr<ui::Image>&)> then) {
    uint64_t generation = generation_;
    PhotoDecoder::decode<ImagePickerController>(
        {file}, {place, reductions}, sharedAs<ImagePickerController>(),
        [generation, then = std::move(then)](ImagePickerController& self, PhotoDecoder::Photos photos) {
            // An empty result list reaches `then` as null.
            if (self.generation_ == generation) then(self, photos.empty() ? nullptr : photos.front());
        });
}

void ImagePickerController::showLiveView() {
    // Only as large as the preview shows it: a camera photo at upload size would take tens of MB.
    ui::ImagePlace place = ui::ImagePlace::of(*preview_);
    // Fill is cleared to match the preview's aspect-fit content mode.
    place.fill = false;
    decode(PhotoLibrary::cameraImage(), place, true, [](ImagePickerController& self, const std::shared_ptr<ui::Image>& seen) {
        // A frame that arrives after a shot has begun, or while a captured photo is shown, must
        // not replace it.
        if (self.preview_ && !self.captured_ && !self.shooting_) self.preview_->setImage(seen);
    });
}

void ImagePickerController::takePhoto() {
    // A second press while a shot decodes is ignored, and the disabled button blocks it as well.
    if (shooting_) return;
    shooting_ = true;
    shutterButton_->setEnabled(false);
    // The photo is what the camera sees at this moment.
    capturedFile_ = PhotoLibrary::cameraImage();
    // The shot is decoded with a default place, not the preview's size as in the live view.
    decode(capturedFile_, {}, true, [](ImagePickerController& self, const std::shared_ptr<ui::Image>& photo) {
        self.shot(photo);
    });
}

void ImagePickerController::shot(const std::shared_ptr<ui::Image>& photo) {
    shooting_ = false;
    shutterButton_->setEnabled(true);
    // On failure captured_ stays empty, so the next press takes a new photo.
    if (!photo) {
        base::Log::write("image picker: the camera image does not decode: " + capturedFile_.string());
        return;
    }
    captured_ = photo;
    preview_->setImage(captured_);
    shutterButton_->setTitle("使用照片");
    retakeButton_->setHidden(false);
}

void ImagePickerController::retake() {
    ++generation_;  // a shot still being decoded is dropped
    captured_.reset();
    shooting_ = false;
    shutterButton_->setEnabled(true);
    shutterButton_->setTitle("拍照");
    retakeButton_->setHidden(true);
    // The preview is showing the captured photo, so the live image is decoded again.
    showLiveView();
}

void ImagePickerController::usePhoto() {
    // The captured file's name becomes the result's file name.
    if (captured_) finishWith(captured_, capturedFile_.filename().string());
}

bool ImagePickerController::pickFile(const std::string& fileName) {
    // Only one pick decodes at a time; a known unreadable file, or a name with no cell, returns
    // false.
    if (picking_ || unreadable_.count(fileName)) return false;
    for (const auto& cell : grid_.cells) {
        if (cell.fileName != fileName) continue;
        picking_ = true;
        // Unlike the camera decodes, this one asks for no reductions.
        decode(cell.file, {}, false, [fileName](ImagePickerController& self, const std::shared_ptr<ui::Image>& image) {
            self.picked(fileName, image);
        });
        return true;
    }
    return false;
}

void ImagePickerController::picked(const std::string& fileName, const std::shared_ptr<ui::Image>& image) {
    picking_ = false;
    if (image) {
        finishWith(image, fileName);
        return;
    }
    base::Log::write("image picker: cannot decode " + (PhotoLibrary::folder() / fileName).string());
    // Recording the name makes later taps on the same file fail at once, and the matching cell is
    // marked on screen.
    unreadable_.insert(fileName);
    for (const auto& cell : grid_.cells)
        if (cell.fileName == fileName) PhotoGrid::markUnreadable(*cell.button);
}

void ImagePickerController::finishWith(std::shared_ptr<ui::Image> image, const std::string& fileName) {
    ImagePickerInfo info;
    info.originalImage = image;
    // When editing is allowed, the edited image is the centred square; otherwise it is left unset.
    if (allowsEditing_) info.editedImage = centreSquare(*image);
    info.fileName = fileName;
    // Keeps the controller alive while the delegate runs, even if the delegate dismisses it or
    // drops its last reference.
    auto keep = std::static_pointer_cast<ImagePickerController>(shared());
    if (auto d = delegate_.lock()) {
        // With a delegate, dismissing is left to it; only without one does the controller dismiss
        // itself.
        d->didFinishPickingMediaWithInfo(*this, info);
    } else {
        dismissViewController(true);
    }
}

void ImagePickerController::cancel() {
    // Same lifetime guard as in finishWith, for the delegate's cancel callback.
    auto keep = std::static_pointer_cast<ImagePickerController>(shared());
    if (auto d = delegate_.lock()) {
        d->didCancel(*this);
    } else {
        dismissViewController(true);
    }
}

}  // namespace services
