#pragma once
#include "platform/base/NotificationCenter.h"
#include "platform/services/ScanResult.h"
#include "platform/services/ScanView.h"
#include "platform/services/ScanViewStyle.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class ImageView;
}

namespace services {

// The QR scanner screen. It looks at what the camera sees (PhotoLibrary's camera picture),
// reads every QR code in it off the main thread and reports the texts of one capture in
// reading order through scanResultWithArray, after it has stopped scanning. A picture with no
// readable code reports nothing: the scanner keeps looking, and each new camera picture is a
// new capture; a picture whose codes were read is taken away (PhotoLibrary's empty scene), so
// the scanner does not read the same card again when it shows again. Scanning starts
// kStartDelay after every appearance (the scan view shows kCameraStartingText until the camera
// has a picture, asking for one with PhotoLibrary::cameraPictureWanted), stops when the screen goes away, and
// starts again on reStartDevice. Without the camera permission it reports kCameraDeniedText
// through scanError and does not scan. Subclasses take the reports; a report arrives only
// while the screen lives.
class ScanViewController : public ui::ViewController, public ui::AlertViewDelegate {
public:
    static std::shared_ptr<ScanViewController> create();
    std::string className() const override { return "ScanViewController"; }
    ~ScanViewController() override;

    static constexpr const char* kCameraStartingText = "相机启动中";
    static constexpr const char* kCameraDeniedText = "   请到设置隐私中开启本程序相机权限   ";
    static constexpr double kStartDelay = 0.2;

    // Read when the scan view is made, on the first appearance.
    const ScanViewStyle& style() const { return style_; }
    void setStyle(ScanViewStyle style) { style_ = std::move(style); }
    // Nothing before the first appearance.
    const std::shared_ptr<ScanView>& qRScanView() const { return scanView_; }

    bool isScanning() const { return scanning_; }
    // The restart operation: scanning again, with a fresh capture.
    void reStartDevice();
    void stopScanning();

    // The results of one capture, never empty; scanning has stopped.
    virtual void scanResultWithArray(const std::vector<ScanResult>& results);
    // What keeps the scanner from scanning (the camera permission); by default an alert.
    virtual void scanError(const std::string& message);

    // The scanner's alert: a title, a message and one button; `action` runs when it is pressed.
    void showAlert(const std::string& title, const std::string& message, const std::string& buttonTitle,
                   std::function<void()> action = nullptr);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void alertView(ui::AlertView& alertView, int buttonIndex) override;

private:
    void showScanView();
    void startScanning();
    void capture();
    void captured(uint64_t generation, uint64_t pictureNumber, std::shared_ptr<ui::Image> picture,
                  std::vector<std::string> texts);

    ScanViewStyle style_;
    std::shared_ptr<ScanView> scanView_;
    std::shared_ptr<ui::ImageView> preview_;
    std::unique_ptr<base::ObserverToken> cameraObserver_;
    std::function<void()> alertAction_;
    bool scanning_ = false;
    // Bumped by every capture, stop and appearance: an older decode's answer is dropped.
    uint64_t generation_ = 0;
    uint64_t appearance_ = 0;
};

}  // namespace services
