/*
 * Tests ImagePickerController and its helpers against a temporary photo folder. SetUp writes PNG
 * and JPEG photos, an undecodable .png, a text file and a folder named like a photo. It then
 * resets the state registered with ResetRegistry, points PhotoLibrary at the folder, and shows a
 * window whose root controller later presents the picker. Tests drive the UI as a user would:
 * present, tap views found by their automation text, and let the main RunLoop run. PickRecorder,
 * the delegate, records picks and cancels and dismisses the picker.
 */
#include "platform/base/ResetRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/services/CameraAuthorization.h"
#include "platform/services/ImagePickerController.h"
#include "platform/services/MultiPhotoPickerController.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/UnreadablePhotoMark.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Surface.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/Window.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

using services::CameraAuthorization;
using services::ImagePickerController;
using services::ImagePickerInfo;
using services::PhotoLibrary;
using SourceType = services::ImagePickerController::SourceType;

namespace {

// Depth-first collection of the automation texts of visible views. A hidden view hides its whole
// subtree.
void collectTexts(const std::shared_ptr<ui::View>& v, std::vector<std::string>& out) {
    if (v->isHidden()) return;
    if (!v->automationText().empty()) {
        out.push_back(v->automationText());
        return;  // a button's title label repeats its text
    }
    for (auto& s : v->subviews()) collectTexts(s, out);
}

// Returns the first ImageView in depth-first order, counting the view itself, or null.
std::shared_ptr<ui::ImageView> imageViewIn(const std::shared_ptr<ui::View>& view) {
    if (auto found = std::dynamic_pointer_cast<ui::ImageView>(view)) return found;
    for (auto& sub : view->subviews())
        if (auto found = imageViewIn(sub)) return found;
    return nullptr;
}

// True when the view or any of its descendants is of type T, hidden or not.
template <class T>
bool holds(const std::shared_ptr<ui::View>& view) {
    if (std::dynamic_pointer_cast<T>(view)) return true;
    for (auto& sub : view->subviews())
        if (holds<T>(sub)) return true;
    return false;
}

// Returns the first visible view, in depth-first order, whose automation text matches exactly. The
// subtree of a hidden view is never searched.
std::shared_ptr<ui::View> findText(const std::shared_ptr<ui::View>& root, const std::string& text) {
    if (root->isHidden()) return nullptr;
    if (root->automationText() == text) return root;
    for (auto& v : root->subviews()) {
        if (auto found = findText(v, text)) return found;
    }
    return nullptr;
}

void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Dismisses on both outcomes, so the presenting controller no longer shows the picker afterwards.
struct PickRecorder : services::ImagePickerControllerDelegate {
    std::vector<ImagePickerInfo> picks;
    int cancels = 0;
    void didFinishPickingMediaWithInfo(ImagePickerController& picker, const ImagePickerInfo& info) override {
        picks.push_back(info);
        picker.dismissViewController(true);
    }
    void didCancel(ImagePickerController& picker) override {
        cancels++;
        picker.dismissViewController(true);
    }
};

class ImagePickerControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        library = data.path() / "Photos";
        std::filesystem::create_directory(library);
        writeFile(library / "b.png", ui::Image::solid({40, 30}, 0xFF00AA00)->pngData());
        writeFile(library / "a.JPG", ui::Image::solid({64, 48}, 0xFFCC0000)->jpegData(0.9));
        writeFile(library / "c.jpeg", ui::Image::solid({10, 20}, 0xFF0000CC)->jpegData(0.9));
        writeFile(library / "d.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
        writeFile(library / "notes.txt", {'x'});
        std::filesystem::create_directory(library / "e.png");  // a folder, not a photo
        // Clears state registered with ResetRegistry by earlier tests, such as the camera image
        // and authorization. The folder is set after it.
        base::ResetRegistry::resetAll();
        PhotoLibrary::setFolder(library);

        window = ui::Window::create();
        home = ui::ViewController::create();
        window->setRootViewController(home);
        window->makeKeyAndVisible();
        picker = ImagePickerController::create();
        recorder = std::make_shared<PickRecorder>();
        picker->setDelegate(recorder);
    }
    void TearDown() override { base::ResetRegistry::resetAll(); }

    // The half-second run lets the animated presentation finish, and layoutIfNeeded settles frames
    // before any tap hit-tests them.
    void present(SourceType type) {
        picker->setSourceType(type);
        home->presentViewController(picker, true);
        base::RunLoop::main().runFor(0.5);
        window->layoutIfNeeded();
    }

    // Taps the centre of the view, converted to window coordinates, then runs the loop so the
    // tap's effects take place. It fails the test if no visible view shows the text.
    void tap(const std::string& text) {
        auto view = findText(window, text);
        ASSERT_TRUE(view) << "no view shows " << text;
        ui::Rect b = view->bounds();
        ui::TouchDispatcher(window).tap(view->convertPointTo({b.midX(), b.midY()}, nullptr));
        base::RunLoop::main().runFor(0.5);
    }

    TestDataFolder data;
    std::filesystem::path library;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> home;
    std::shared_ptr<ImagePickerController> picker;
    std::shared_ptr<PickRecorder> recorder;
};

TEST_F(ImagePickerControllerTest, LibraryListsTheFolderSortedByName) {
    std::vector<std::string> names;
    for (auto& f : PhotoLibrary::imageFiles()) names.push_back(f.filename().string());
    // Listing goes by extension, case-insensitively, so notes.txt and the folder e.png are left
    // out while the undecodable d.png is kept. Names are in byte order, which puts "a.JPG" first.
    EXPECT_EQ(names, (std::vector<std::string>{"a.JPG", "b.png", "c.jpeg", "d.png"}));

    present(SourceType::photoLibrary);
    std::vector<std::string> texts;
    collectTexts(picker->view(), texts);
    // The picker's title and cancel texts come first, then one cell per file in the listed order.
    EXPECT_EQ(texts, (std::vector<std::string>{"照片", "取消", "a.JPG", "b.png", "c.jpeg", "d.png"}));
}

// Only d.png lacks a thumbnail; its cell carries the unreadable mark and is disabled. The lossless
// PNG keeps its exact first pixel, while the lossy JPEGs are only checked for being present.
TEST_F(ImagePickerControllerTest, ThumbnailsFillInOnceDecodedAndAnUndecodableFileShowsUnreadable) {
    present(SourceType::photoLibrary);
    std::map<std::string, std::shared_ptr<ui::Image>> thumbs;
    for (const auto& name : {"a.JPG", "b.png", "c.jpeg", "d.png"}) {
        SCOPED_TRACE(name);
        auto cell = std::dynamic_pointer_cast<ui::Button>(findText(picker->view(), name));
        ASSERT_TRUE(cell);
        auto thumb = imageViewIn(cell);
        ASSERT_TRUE(thumb);
        thumbs[name] = thumb->image();
        bool unreadable = std::string(name) == "d.png";
        EXPECT_EQ(holds<services::UnreadablePhotoMark>(cell), unreadable);
        EXPECT_EQ(cell->isEnabled(), !unreadable);
    }
    ASSERT_TRUE(thumbs["b.png"]);
    EXPECT_EQ(thumbs["b.png"]->pixels()[0], 0xFF00AA00u);
    EXPECT_TRUE(thumbs["a.JPG"]);
    EXPECT_TRUE(thumbs["c.jpeg"]);
    EXPECT_FALSE(thumbs["d.png"]);
}

TEST_F(ImagePickerControllerTest, TappingAThumbnailHandsTheDecodedImageToTheDelegate) {
    // The saved-photos source lists the same folder under its own title.
    present(SourceType::savedPhotosAlbum);
    EXPECT_TRUE(findText(window, "相机胶卷"));
    tap("b.png");
    ASSERT_EQ(recorder->picks.size(), 1u);
    const auto& info = recorder->picks[0];
    ASSERT_TRUE(info.originalImage);
    EXPECT_EQ(info.originalImage->pixelWidth(), 40);
    EXPECT_EQ(info.originalImage->pixelHeight(), 30);
    EXPECT_EQ(info.originalImage->pixels()[0], 0xFF00AA00u);
    EXPECT_FALSE(info.editedImage) << "no editing asked for";
    EXPECT_EQ(info.fileName, "b.png");
    EXPECT_FALSE(home->presentedViewController()) << "the delegate dismissed the picker";
}

TEST_F(ImagePickerControllerTest, EditingCropsTheCentreSquare) {
    picker->setAllowsEditing(true);
    present(SourceType::photoLibrary);
    tap("a.JPG");
    ASSERT_EQ(recorder->picks.size(), 1u);
    auto edited = recorder->picks[0].editedImage;
    ASSERT_TRUE(edited);
    // The 64 x 48 photo is cropped to a square on its shorter side, 48 x 48.
    EXPECT_EQ(edited->pixelWidth(), 48);
    EXPECT_EQ(edited->pixelHeight(), 48);
}

TEST_F(ImagePickerControllerTest, ACorruptFileIsNotPickedAndCancelReports) {
    present(SourceType::photoLibrary);
    // The cell is disabled, so the tap picks nothing and the picker stays presented.
    tap("d.png");
    EXPECT_TRUE(recorder->picks.empty());
    EXPECT_EQ(home->presentedViewController(), picker);
    // The cancel text reports once to the delegate, which dismisses the picker.
    tap("取消");
    EXPECT_EQ(recorder->cancels, 1);
    EXPECT_FALSE(home->presentedViewController());
}

TEST_F(ImagePickerControllerTest, WithoutADelegateThePickerClosesItself) {
    // An empty weak pointer leaves the picker without a delegate; it must still close after a
    // pick.
    picker->setDelegate(std::weak_ptr<services::ImagePickerControllerDelegate>());
    present(SourceType::photoLibrary);
    tap("c.jpeg");
    EXPECT_FALSE(home->presentedViewController());
}

TEST_F(ImagePickerControllerTest, AnEmptyOrMissingFolderShowsNoPhotos) {
    PhotoLibrary::setFolder(data.path() / "nowhere");
    present(SourceType::photoLibrary);
    EXPECT_TRUE(findText(window, "没有照片"));
}

// The camera counts as available only once a camera image is set and that file exists.
TEST_F(ImagePickerControllerTest, CameraAvailabilityFollowsTheCameraImage) {
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(SourceType::photoLibrary));
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(SourceType::savedPhotosAlbum));
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(SourceType::camera));
    PhotoLibrary::setCameraImage(library / "missing.png");
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(SourceType::camera));
    PhotoLibrary::setCameraImage(library / "b.png");
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(SourceType::camera));
}

TEST_F(ImagePickerControllerTest, CameraTakesThePhotoAndUsesIt) {
    PhotoLibrary::setCameraImage(library / "a.JPG");
    present(SourceType::camera);
    // Authorization starts undecided after the reset, and presenting the camera grants it.
    EXPECT_EQ(CameraAuthorization::status(), CameraAuthorization::Status::authorized) << "asked on opening";
    EXPECT_FALSE(findText(window, "a.JPG")) << "the camera shows no library";
    tap("拍照");
    EXPECT_TRUE(recorder->picks.empty());
    // Shoot, retake, shoot again, then use: only the final use reports a pick, with the full
    // 64-pixel photo and its file name.
    tap("重拍");
    tap("拍照");
    tap("使用照片");
    ASSERT_EQ(recorder->picks.size(), 1u);
    EXPECT_EQ(recorder->picks[0].originalImage->pixelWidth(), 64);
    EXPECT_EQ(recorder->picks[0].fileName, "a.JPG");
}

// The camera shows what it sees decoded for its preview, and a shot is decoded off the main
// thread: the tap only starts it, and "使用照片" follows once the photo is there.
TEST_F(ImagePickerControllerTest, TheCameraDecodesForThePreviewAndShootsOffTheMainThread) {
    // A 2000 x 1500 scene, much larger than the preview needs.
    ui::Image scene(2000, 1500, 1);
    std::fill(scene.pixels(), scene.pixels() + 2000 * 1500, 0xFF406080u);
    writeFile(library / "scene.jpg", scene.jpegData(0.8));
    PhotoLibrary::setCameraImage(library / "scene.jpg");
    present(SourceType::camera);
    // The preview: the image view across the screen.
    std::function<std::shared_ptr<ui::ImageView>(const std::shared_ptr<ui::View>&)> previewIn =
        [&](const std::shared_ptr<ui::View>& view) -> std::shared_ptr<ui::ImageView> {
        auto found = std::dynamic_pointer_cast<ui::ImageView>(view);
        if (found && found->bounds().width() == window->bounds().width()) return found;
        for (auto& sub : view->subviews())
            if (auto inside = previewIn(sub)) return inside;
        return nullptr;
    };
    auto preview = previewIn(picker->view());
    ASSERT_TRUE(preview);
    ASSERT_TRUE(preview->image());
    const double previewPixels = preview->bounds().width() * 2;  // at scale 2
    // The preview is decoded near its own pixel size rather than at 2000 wide; one pixel of
    // rounding is allowed.
    EXPECT_LE(preview->image()->pixelWidth(), previewPixels + 1);

    auto shutter = std::dynamic_pointer_cast<ui::Button>(findText(window, "拍照"));
    ASSERT_TRUE(shutter);
    ui::Rect b = shutter->bounds();
    ui::TouchDispatcher(window).tap(shutter->convertPointTo({b.midX(), b.midY()}, nullptr));
    // Checked with no run of the loop, so the decode has not finished and the shutter still shows
    // its own title.
    EXPECT_EQ(shutter->currentTitle(), "拍照") << "not decoded on the tap";
    base::RunLoop::main().runFor(0.5);
    tap("使用照片");
    ASSERT_EQ(recorder->picks.size(), 1u);
    // The picked photo is decoded at its full 2000 pixels, not at the preview's size.
    EXPECT_EQ(recorder->picks[0].originalImage->pixelWidth(), 2000) << "the photo at upload size";
}

TEST_F(ImagePickerControllerTest, DeniedCameraShowsNoPicture) {
    PhotoLibrary::setCameraImage(library / "a.JPG");
    // With access denied, the camera shows its no-permission text and no shutter.
    CameraAuthorization::setStatus(CameraAuthorization::Status::denied);
    present(SourceType::camera);
    EXPECT_TRUE(findText(window, "没有访问相机的权限"));
    EXPECT_FALSE(findText(window, "拍照"));
}

TEST_F(ImagePickerControllerTest, ReusedPickerShowsTheNewSource) {
    present(SourceType::photoLibrary);
    tap("取消");
    PhotoLibrary::setCameraImage(library / "a.JPG");
    // The same picker object, presented again with a camera source, shows the camera and none of
    // the library's cells.
    present(SourceType::camera);
    EXPECT_TRUE(findText(window, "拍照"));
    EXPECT_FALSE(findText(window, "b.png"));
}

// The status bar's text over the picker's light bar: how many of its pixels are dark.
int darkPixelsInTheStatusBar(ui::Window& window) {
    auto surface = ui::Renderer::render(window, 1);
    int dark = 0;
    for (int y = 2; y < 18; ++y)
        for (int x = 0; x < surface->pixelWidth(); ++x)
            if ((surface->pixelAt(x, y) & 0xFF) < 0x60) ++dark;
    return dark;
}

// Every kind of picker shows the default bar style while it is presented, and restores the app's
// own style after cancel. This holds even when the app switches to light while the camera is
// showing.
TEST_F(ImagePickerControllerTest, EveryPickerDarkensTheStatusBarWhileItShows) {
    auto& app = ui::Application::shared();
    auto multi = services::MultiPhotoPickerController::create(6);
    PhotoLibrary::setCameraImage(library / "a.JPG");
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"photo library", [&] { present(SourceType::photoLibrary); }},
        {"saved photos", [&] { present(SourceType::savedPhotosAlbum); }},
        {"multi-photo", [&] {
             home->presentViewController(multi, true);
             base::RunLoop::main().runFor(0.5);
         }},
        {"camera", [&] { present(SourceType::camera); }},
        // The photo wall makes the app's style light once the camera shows.
        {"camera, the app's style light once it shows", [&] {
             present(SourceType::camera);
             app.setStatusBarStyle(ui::StatusBarStyle::lightContent);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins from the app's light style, so a forced default style and its
        // restoration are both observable.
        app.setStatusBarStyle(ui::StatusBarStyle::lightContent);  // the app's bar: light text
        c.open();
        EXPECT_EQ(app.shownStatusBarStyle(), ui::StatusBarStyle::defaultStyle);
        EXPECT_GT(darkPixelsInTheStatusBar(*window), 20) << "the time and battery read on the light bar";
        tap("取消");
        EXPECT_FALSE(home->presentedViewController());
        EXPECT_EQ(app.shownStatusBarStyle(), ui::StatusBarStyle::lightContent) << "the app's style back";
    }
}

// requestAccess always answers later, on the run loop. It grants only when the status is
// undecided, which becomes authorized, or already authorized. Denied and restricted are answered
// false and stay unchanged.
TEST(CameraAuthorizationTest, RequestGrantsOnlyWhenUndecided) {
    TestDataFolder data;
    struct Case {
        CameraAuthorization::Status before;
        bool granted;
        CameraAuthorization::Status after;
    } cases[] = {
        {CameraAuthorization::Status::notDetermined, true, CameraAuthorization::Status::authorized},
        {CameraAuthorization::Status::authorized, true, CameraAuthorization::Status::authorized},
        {CameraAuthorization::Status::denied, false, CameraAuthorization::Status::denied},
        {CameraAuthorization::Status::restricted, false, CameraAuthorization::Status::restricted},
    };
    for (const auto& c : cases) {
        CameraAuthorization::setStatus(c.before);
        std::optional<bool> answer;
        CameraAuthorization::requestAccess([&](bool granted) { answer = granted; });
        EXPECT_FALSE(answer) << "answers on the run loop";
        base::RunLoop::main().runPending();
        EXPECT_EQ(answer, c.granted);
        EXPECT_EQ(CameraAuthorization::status(), c.after);
    }
    // Leaves authorization undecided for whatever runs next.
    CameraAuthorization::setStatus(CameraAuthorization::Status::notDetermined);
}

}  // namespace
