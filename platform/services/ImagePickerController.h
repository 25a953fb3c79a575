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

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace services {

// The phone's image picker. The library sources show the photo folder (PhotoLibrary) as a
// grid of thumbnails, each a button titled with its file name (a photo that cannot be read
// shows as unreadable and takes no taps); the camera source shows what the camera sees with
// "拍照", then "使用照片" or "重拍". A pick or a shot is decoded off the main thread
// (PhotoDecoder), no larger than the screen zoomed 3x shows it, and the picture goes to the
// delegate once it is there; "取消" reports a cancel.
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
    // Picks the library file with that name: the delegate hears once it is decoded; a file that
    // does not decode is marked unreadable instead. False when it is not listed, is known to be
    // unreadable, or a pick is being decoded.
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
    void picked(const std::string& fileName, const std::shared_ptr<ui::Image>& image);
    void showLiveView();
    void takePhoto();
    void shot(const std::shared_ptr<ui::Image>& photo);
    void retake();
    void usePhoto();
    void finishWith(std::shared_ptr<ui::Image> image, const std::string& fileName);
    std::string title() const;
    // Decodes `file` off the main thread; `then` runs unless the content was rebuilt (or the
    // camera went back to its live view) in the meantime.
    void decode(const std::filesystem::path& file, const ui::ImagePlace& place, bool reductions,
                std::function<void(ImagePickerController&, const std::shared_ptr<ui::Image>&)> then);

    SourceType sourceType_ = SourceType::photoLibrary;
    DarkStatusBar statusBar_;
    bool allowsEditing_ = false;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;

    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<ui::View> content_;
    uint64_t generation_ = 0;  // of the content, and of the camera's view within it
    // library state
    PhotoGrid::Grid grid_;
    std::set<std::string> unreadable_;
    bool picking_ = false;
    // camera state
    std::shared_ptr<ui::ImageView> preview_;
    std::shared_ptr<ui::Button> shutterButton_;
    std::shared_ptr<ui::Button> retakeButton_;
    std::shared_ptr<ui::Image> captured_;
    std::filesystem::path capturedFile_;
    bool shooting_ = false;
};

}  // namespace services
