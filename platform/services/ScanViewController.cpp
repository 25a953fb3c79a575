/*
 * Runs the QR scanner screen as a chain of main-thread steps. viewDidLoad adds the picture preview
 * and subscribes to camera-picture changes. Each appearance shows the scan view and, after
 * kStartDelay, checks the camera permission and starts scanning. capture decodes the current
 * camera picture on a background queue and hands the texts back to captured on the main run loop.
 * Every capture and stop bumps generation_, and every appearance or disappearance bumps
 * appearance_, so an answer or a delayed start from an earlier round is dropped; the first
 * non-empty decode stops scanning before it is reported.
 */
#include "platform/services/ScanViewController.h"

#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/services/CameraAuthorization.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/QrDecoder.h"
#include "platform/ui/Activity.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace services {

std::shared_ptr<ScanViewController> ScanViewController::create() { return std::make_shared<ScanViewController>(); }

ScanViewController::~ScanViewController() = default;

void ScanViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    preview_ = ui::ImageView::create(view()->bounds());
    preview_->setContentMode(ui::ContentMode::scaleAspectFit);
    preview_->setAutoresizingMask(ui::autoresizingFlexibleWidth | ui::autoresizingFlexibleHeight);
    view()->addSubview(preview_);

    // The observer and every posted block hold only a weak reference, so a pending picture change
    // does not keep a dismissed screen alive.
    std::weak_ptr<ScanViewController> weak = sharedAs<ScanViewController>();
    cameraObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        PhotoLibrary::cameraImageChanged, nullptr, [weak](const base::Notification&) {
            // The picture may change on any thread; the scanner lives on the main one.
            base::RunLoop::main().post([weak] {
                // capture returns at once unless scanning_ is set, so pictures that change while
                // the scanner is stopped are ignored.
                if (auto self = weak.lock()) self->capture();
            });
        });
}

// --- appearance

void ScanViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    showScanView();
    // Numbers this appearance, and the delayed start runs only if the counter is unchanged. For
    // example, appear (1) then disappear (2) within kStartDelay: the block sees 2 != 1 and does
    // nothing.
    uint64_t appearance = ++appearance_;
    std::weak_ptr<ScanViewController> weak = sharedAs<ScanViewController>();
    // The camera warming up is the phone's doing: automation waits for it as for a transition.
    ui::Activity::hold(kStartDelay, "the camera starting");
    base::RunLoop::main().postDelayed(kStartDelay, [weak, appearance] {
        auto self = weak.lock();
        if (self && self->appearance_ == appearance) self->startScanning();
    });
}

void ScanViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Invalidates any start still waiting out kStartDelay.
    ++appearance_;
    stopScanning();
}

void ScanViewController::showScanView() {
    if (!scanView_) {
        scanView_ = ScanView::create(view()->bounds(), style_);
        scanView_->setAutoresizingMask(ui::autoresizingFlexibleWidth | ui::autoresizingFlexibleHeight);
        view()->addSubview(scanView_);
        // The camera looks through the frame: its picture is centred there.
        ui::Rect bounds = view()->bounds();
        // Shifts the preview vertically by the gap between the scan frame's centre and the view's
        // centre. With the default style the frame sits 44 above the centre, so the preview moves
        // up by 44.
        preview_->setFrame(bounds.offsetBy(0, scanView_->scanFrame().midY() - bounds.midY()));
    }
    // Shown on every appearance; captured or an empty scene hides it once the camera has answered.
    scanView_->startDeviceReadying(kCameraStartingText);
}

// --- scanning

void ScanViewController::startScanning() {
    auto status = CameraAuthorization::status();
    if (status == CameraAuthorization::Status::denied || status == CameraAuthorization::Status::restricted) {
        // Keeps the controller alive for the duration of scanError, whatever an override does with
        // the screen.
        auto keep = sharedAs<ScanViewController>();
        scanError(kCameraDeniedText);
        return;
    }
    // The permission request is made here. On a grant the check reruns and reaches reStartDevice;
    // on a refusal nothing starts.
    if (status == CameraAuthorization::Status::notDetermined) {
        std::weak_ptr<ScanViewController> weak = sharedAs<ScanViewController>();
        CameraAuthorization::requestAccess([weak](bool granted) {
            auto self = weak.lock();
            if (self && granted) self->startScanning();
        });
        return;
    }
    reStartDevice();
}

void ScanViewController::reStartDevice() {
    // Public, so it also resumes scanning after a result has stopped it.
    scanning_ = true;
    if (scanView_) scanView_->startScanAnimation();
    capture();
}

void ScanViewController::stopScanning() {
    scanning_ = false;
    // Any decode still running is now stale: captured compares its generation with this one and
    // discards it.
    ++generation_;
    if (scanView_) scanView_->stopScanAnimation();
}

void ScanViewController::capture() {
    if (!scanning_) return;
    // Each capture takes a new generation, so when decodes overlap, only the latest picture's
    // answer is applied.
    uint64_t generation = ++generation_;
    if (!PhotoLibrary::hasCamera()) {
        // No camera yet: it keeps starting until the phone gets one.
        if (scanView_) scanView_->startDeviceReadying(kCameraStartingText);
        // The cameraImageChanged observer calls capture again when a picture arrives.
        base::NotificationCenter::defaultCenter().post(PhotoLibrary::cameraPictureWanted);
        return;
    }
    // An empty scene clears the preview but leaves scanning_ set, so the next picture change
    // captures again.
    if (PhotoLibrary::cameraSeesEmptyScene()) {
        // The card read last was taken away: nothing to read until the next one.
        preview_->setImage(nullptr);
        if (scanView_) scanView_->stopDeviceReadying();
        return;
    }
    std::weak_ptr<ScanViewController> weak = sharedAs<ScanViewController>();
    auto path = PhotoLibrary::cameraImage();
    // The picture number travels with the result, so cameraPictureRead marks exactly the picture
    // that was decoded.
    uint64_t number = PhotoLibrary::cameraPictureNumber();
    // Loading and decoding run on the global queue. A file that fails to load yields a null
    // picture and no texts.
    base::DispatchQueue::global().async([weak, generation, path, number] {
        std::shared_ptr<ui::Image> picture = ui::Image::fromFile(path.string());
        std::vector<std::string> texts;
        if (picture) texts = QrDecoder::decode(*picture);
        // The answer returns to the main run loop, where generation_ and scanning_ are read and
        // written.
        base::RunLoop::main().post([weak, generation, picture, number, texts = std::move(texts)]() mutable {
            if (auto self = weak.lock()) self->captured(generation, number, std::move(picture), std::move(texts));
        });
    });
}

void ScanViewController::captured(uint64_t generation, uint64_t pictureNumber, std::shared_ptr<ui::Image> picture,
                                  std::vector<std::string> texts) {
    // Drops answers from an older capture or ones that arrive after a stop.
    if (generation != generation_ || !scanning_) return;
    if (!picture) base::Log::write("scanner: the camera picture does not decode");
    preview_->setImage(picture);
    if (scanView_) scanView_->stopDeviceReadying();
    if (texts.empty()) return;  // nothing readable in this picture: keep looking

    // Scanning stops before the report, so a subclass that calls reStartDevice from
    // scanResultWithArray begins a fresh round.
    stopScanning();
    PhotoLibrary::cameraPictureRead(pictureNumber);
    std::vector<ScanResult> results;
    // One ScanResult per decoded text, in decoder order, all sharing the same picture.
    for (auto& text : texts) results.push_back({std::move(text), picture});
    auto keep = sharedAs<ScanViewController>();
    scanResultWithArray(results);
}

// The base implementation ignores results; subclasses take them by overriding.
void ScanViewController::scanResultWithArray(const std::vector<ScanResult>& results) { (void)results; }

// A one-button alert with no action.
void ScanViewController::scanError(const std::string& message) { showAlert("提示", message, "知道了"); }

// --- the alert

void ScanViewController::showAlert(const std::string& title, const std::string& message,
                                   const std::string& buttonTitle, std::function<void()> action) {
    // Only one action is kept: a second showAlert before the first is pressed replaces it.
    alertAction_ = std::move(action);
    // The alert holds this controller as a weak delegate.
    auto alert = ui::AlertView::create(title, message, std::weak_ptr<ui::AlertViewDelegate>(sharedAs<ScanViewController>()),
                                       buttonTitle);
    alert->show();
}

void ScanViewController::alertView(ui::AlertView& alertView, int buttonIndex) {
    (void)alertView;
    (void)buttonIndex;
    auto keep = sharedAs<ScanViewController>();
    // The action is moved out and the member cleared before it runs. An action that opens another
    // alert can therefore install its own action, and nothing overwrites it afterwards.
    auto action = std::move(alertAction_);
    alertAction_ = nullptr;
    if (action) action();
}

}  // namespace services
