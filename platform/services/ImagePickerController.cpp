#include "platform/services/ImagePickerController.h"

#include "platform/base/Log.h"
#include "platform/services/CameraAuthorization.h"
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
    int w = image.pixelWidth(), h = image.pixelHeight();
    int side = std::min(w, h);
    if (side <= 0) return nullptr;
    auto out = std::make_shared<ui::Image>(side, side, image.scale());
    int x0 = (w - side) / 2, y0 = (h - side) / 2;
    for (int y = 0; y < side; y++) {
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
    return type == SourceType::camera ? PhotoLibrary::hasCamera() : true;
}

void ImagePickerController::setSourceType(SourceType type) {
    sourceType_ = type;
    if (isViewLoaded() && isAppeared()) rebuild();
}

std::string ImagePickerController::title() const {
    switch (sourceType_) {
    case SourceType::photoLibrary: return "照片";
    case SourceType::savedPhotosAlbum: return "相机胶卷";
    case SourceType::camera: return "相机";
    }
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
    std::weak_ptr<ImagePickerController> weak = std::static_pointer_cast<ImagePickerController>(shared());
    cancelButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->cancel();
        },
        ui::ControlEvent::touchUpInside);
    bar->addSubview(cancelButton_);
    root->addSubview(bar);
    rebuild();
}

void ImagePickerController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    rebuild();  // the folder or the source may have changed since the last time
    // Every source has the light bar under the status bar, the camera's too.
    statusBar_.darken();
}

void ImagePickerController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    statusBar_.restore();
}

void ImagePickerController::rebuild() {
    if (!isViewLoaded()) return;
    if (content_) content_->removeFromSuperview();
    preview_.reset(), shutterButton_.reset(), retakeButton_.reset(), captured_.reset();
    titleLabel_->setText(title());
    if (sourceType_ == SourceType::camera) {
        buildCamera();
    } else {
        buildLibrary();
    }
}

void ImagePickerController::buildLibrary() {
    std::weak_ptr<ImagePickerController> weak = std::static_pointer_cast<ImagePickerController>(shared());
    auto grid = PhotoGrid::build(view()->bounds(), [weak](const std::string& name) {
        if (auto self = weak.lock()) self->pickFile(name);
    });
    PhotoGrid::loadThumbnails(grid);
    content_ = grid.view;
    view()->addSubview(grid.view);
}

void ImagePickerController::buildCamera() {
    auto root = view();
    ui::Rect b = root->bounds();
    auto area = ui::View::create(ui::Rect(0, barHeight, b.width(), b.height() - barHeight));
    area->setBackgroundColor(ui::Color::black());
    content_ = area;
    root->addSubview(area);
    double h = area->bounds().height();

    auto status = CameraAuthorization::status();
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

    preview_ = ui::ImageView::create(ui::Rect(0, 0, b.width(), h - 100));
    preview_->setContentMode(ui::ContentMode::scaleAspectFit);
    preview_->setImage(ui::Image::fromFile(PhotoLibrary::cameraImage().string()));
    area->addSubview(preview_);

    std::weak_ptr<ImagePickerController> weak = std::static_pointer_cast<ImagePickerController>(shared());
    shutterButton_ = PhotoGrid::barButton("拍照", ui::Color::whiteColor());
    shutterButton_->setFrame(ui::Rect(b.width() / 2 - 60, h - 80, 120, 60));
    shutterButton_->addAction(
        [weak](ui::Control&) {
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

void ImagePickerController::takePhoto() {
    // The photo is what the camera sees at this moment.
    capturedFile_ = PhotoLibrary::cameraImage();
    captured_ = ui::Image::fromFile(capturedFile_.string());
    if (!captured_) {
        base::Log::write("image picker: the camera image does not decode: " + capturedFile_.string());
        return;
    }
    preview_->setImage(captured_);
    shutterButton_->setTitle("使用照片");
    retakeButton_->setHidden(false);
}

void ImagePickerController::retake() {
    captured_.reset();
    preview_->setImage(ui::Image::fromFile(PhotoLibrary::cameraImage().string()));
    shutterButton_->setTitle("拍照");
    retakeButton_->setHidden(true);
}

void ImagePickerController::usePhoto() {
    if (captured_) finishWith(captured_, capturedFile_.filename().string());
}

bool ImagePickerController::pickFile(const std::string& fileName) {
    for (const auto& file : PhotoLibrary::imageFiles()) {
        if (file.filename().string() != fileName) continue;
        auto image = ui::Image::fromFile(file.string());
        if (!image) {
            base::Log::write("image picker: cannot decode " + file.string());
            return false;
        }
        finishWith(image, fileName);
        return true;
    }
    return false;
}

void ImagePickerController::finishWith(std::shared_ptr<ui::Image> image, const std::string& fileName) {
    ImagePickerInfo info;
    info.originalImage = image;
    if (allowsEditing_) info.editedImage = centreSquare(*image);
    info.fileName = fileName;
    auto keep = std::static_pointer_cast<ImagePickerController>(shared());
    if (auto d = delegate_.lock()) {
        d->didFinishPickingMediaWithInfo(*this, info);
    } else {
        dismissViewController(true);
    }
}

void ImagePickerController::cancel() {
    auto keep = std::static_pointer_cast<ImagePickerController>(shared());
    if (auto d = delegate_.lock()) {
        d->didCancel(*this);
    } else {
        dismissViewController(true);
    }
}

}  // namespace services
