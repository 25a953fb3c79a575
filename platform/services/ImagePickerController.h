#pragma once
#include "platform/services/ImagePickerControllerDelegate.h"
#include "platform/services/ImagePickerInfo.h"
#include "platform/services/DarkStatusBar.h"
#include "platform/services/PhotoGrid.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace services {

// The phone's image picker. The library sources show the photo folder (PhotoLibrary) as a
// grid of thumbnails, each a button titled with its file name; the camera source shows what
// the camera sees with "拍照", then "使用照片" or "重拍". A pick decodes the file and hands
// the image to the delegate; "取消" reports a cancel.
class ImagePickerController : public ui::ViewController {
public:
    enum class SourceType { photoLibrary, camera, savedPhotosAlbum };

    static std::shared_ptr<ImagePickerController> create();
    std::string className() const override { return "ImagePickerController"; }

    // The library sources always are; the camera when the phone has a camera image.
    static bool isSourceTypeAvailable(SourceType type);

    SourceType sourceType() const { return sourceType_; }
    // Shown from the next appearance (at once when on screen).
    void setSourceType(SourceType type);
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool on) { allowsEditing_ = on; }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }

    // What automation and the buttons do.
    // Picks the library file with that name; false when it is not listed or does not decode.
    bool pickFile(const std::string& fileName);
    void cancel();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    static constexpr int columns = PhotoGrid::columns;
    static constexpr double barHeight = PhotoGrid::barHeight;

private:
    void rebuild();
    void buildLibrary();
    void buildCamera();
    void takePhoto();
    void retake();
    void usePhoto();
    void finishWith(std::shared_ptr<ui::Image> image, const std::string& fileName);
    std::string title() const;

    SourceType sourceType_ = SourceType::photoLibrary;
    DarkStatusBar statusBar_;
    bool allowsEditing_ = false;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;

    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<ui::View> content_;
    // camera state
    std::shared_ptr<ui::ImageView> preview_;
    std::shared_ptr<ui::Button> shutterButton_;
    std::shared_ptr<ui::Button> retakeButton_;
    std::shared_ptr<ui::Image> captured_;
    std::filesystem::path capturedFile_;
};

}  // namespace services
