#include "tests/shop/NoticesFixture.h"

#include "platform/services/MultiPhotoPickerController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressOverlay.h"
#include "tests/support/CameraJpegs.h"
#include "tests/support/OneBitPng.h"

#include <functional>

namespace {

struct Rgb {
    int red, green, blue;
};

Rgb rgbAt(const ui::Image& image, int x, int y) {
    uint32_t p = image.pixels()[static_cast<size_t>(y) * image.pixelWidth() + x];
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
}

::testing::AssertionResult near(Rgb seen, Rgb wanted) {
    auto off = [](int a, int b) { return std::abs(a - b) > 24; };
    if (off(seen.red, wanted.red) || off(seen.green, wanted.green) || off(seen.blue, wanted.blue))
        return ::testing::AssertionFailure() << "rgb(" << seen.red << ", " << seen.green << ", " << seen.blue
                                             << ") where rgb(" << wanted.red << ", " << wanted.green << ", "
                                             << wanted.blue << ") was wanted";
    return ::testing::AssertionSuccess();
}

}  // namespace

// Album photos as a phone holds them, sent through 店铺动态's 从手机选择: what reaches the back end.
class AlbumPhotosTest : public NoticesFixture {
protected:
    std::shared_ptr<services::MultiPhotoPickerController> openAlbum() {
        openWall(1);
        EXPECT_TRUE(Succeeded(tapAdd()));
        EXPECT_TRUE(Succeeded(tap("从手机选择")));
        EXPECT_TRUE(Succeeded(idle()));
        return std::dynamic_pointer_cast<services::MultiPhotoPickerController>(window()->topViewController());
    }

    // The pictures the back end received, decoded, in the order they came.
    std::vector<std::shared_ptr<ui::Image>> received() {
        std::vector<std::shared_ptr<ui::Image>> pictures;
        for (const auto& upload : server().requestsTo(kUpload)) {
            const auto* file = upload.part("file");
            pictures.push_back(file ? ui::Image::fromData(std::vector<uint8_t>(file->data.begin(), file->data.end()))
                                    : nullptr);
        }
        return pictures;
    }

    // The one picture the back end received after `fileName` alone was ticked and sent.
    std::shared_ptr<ui::Image> sentAlone(const std::string& fileName) {
        auto picker = openAlbum();
        if (!picker || picker->isUnreadable(fileName)) return nullptr;
        EXPECT_TRUE(Succeeded(tap(fileName)));
        EXPECT_TRUE(Succeeded(tap("完成(1)")));
        EXPECT_TRUE(Succeeded(idle()));
        auto pictures = received();
        EXPECT_EQ(pictures.size(), 1u);
        return pictures.size() == 1 ? pictures[0] : nullptr;
    }

    static std::shared_ptr<ui::Button> buttonTitled(const std::shared_ptr<ui::View>& view, const std::string& title) {
        if (auto button = std::dynamic_pointer_cast<ui::Button>(view); button && button->currentTitle() == title)
            return button;
        for (const auto& sub : view->subviews())
            if (auto found = buttonTitled(sub, title)) return found;
        return nullptr;
    }

    // A finger on the middle of the photo's tile, wherever automation would refuse to tap it.
    ui::CommandResult tapTile(services::MultiPhotoPickerController& picker, const std::string& fileName) {
        auto tile = buttonTitled(picker.view(), fileName);
        if (!tile) return ui::CommandResult::failure("no tile " + fileName);
        auto frame = tile->superview()->convertRectTo(tile->frame(), nullptr);
        return tapAt(frame.midX(), frame.minY() + frame.width() / 2);
    }
};

// A damaged file and a PNG past the decode budget show as unreadable and take no tick; the photos
// that can be read go out, and only they. The thumbnails are decoded for their cells, not at the
// photos' size.
TEST_F(AlbumPhotosTest, AnUnreadablePhotoCannotBeTickedAndTheOthersAreSent) {
    writeFile(photosDir / "broken.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0, 1, 2, 3});
    writeFile(photosDir / "huge.png", oneBitPng(8192, 8192));
    ui::Image photo(1600, 1200, 1);
    std::fill(photo.pixels(), photo.pixels() + 1600 * 1200, 0xFF336699u);
    writeFile(photosDir / "photo.jpg", photo.jpegData(0.8));
    auto picker = openAlbum();
    ASSERT_TRUE(picker);
    size_t lists = server().requestsTo(kList).size();

    int thumbnails = 0;
    std::function<void(const ui::View&)> visit = [&](const ui::View& view) {
        if (auto* thumb = dynamic_cast<const ui::ImageView*>(&view); thumb && thumb->image()) {
            ++thumbnails;
            double side = thumb->bounds().width() * 2;  // pixels at scale 2
            EXPECT_LE(thumb->image()->pixelWidth(), 2 * side);
            EXPECT_LE(thumb->image()->pixelHeight(), 2 * side);
        }
        for (const auto& sub : view.subviews()) visit(*sub);
    };
    visit(*picker->view());
    EXPECT_EQ(thumbnails, 2);  // new.png and photo.jpg

    for (const char* name : {"broken.jpg", "huge.png"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(picker->isUnreadable(name));
        ASSERT_TRUE(Succeeded(tapTile(*picker, name)));
        EXPECT_TRUE(picker->ticked().empty());
        EXPECT_TRUE(isVisible("完成"));
        EXPECT_FALSE(picker->toggleFile(name));
    }
    ASSERT_TRUE(Succeeded(tap("photo.jpg")));
    ASSERT_TRUE(Succeeded(tapTile(*picker, "broken.jpg")));
    ASSERT_TRUE(Succeeded(tap("new.png")));
    ASSERT_TRUE(Succeeded(tap("完成(2)")));
    ASSERT_TRUE(Succeeded(idle()));

    auto pictures = received();
    ASSERT_EQ(pictures.size(), 2u);
    ASSERT_TRUE(pictures[0] && pictures[1]);
    EXPECT_EQ(pictures[0]->pixelWidth(), 1600);
    EXPECT_TRUE(near(rgbAt(*pictures[0], 800, 600), {0x33, 0x66, 0x99}));
    EXPECT_EQ(pictures[1]->pixelWidth(), 60);
    EXPECT_TRUE(near(rgbAt(*pictures[1], 30, 20), {0x22, 0x66, 0xAA}));
    // The batch succeeded: the wall loads again, nothing was left to fail silently.
    EXPECT_GT(server().requestsTo(kList).size(), lists);
    EXPECT_FALSE(log().contains("错误"));
    EXPECT_EQ(ui::ProgressOverlay::countOn(*wall->view()), 0u);
}

// A ticked photo that can no longer be read at 完成 (changed meanwhile) is not sent either:
// the picker stays, shows it unreadable and unticked, and 完成 sends the rest.
TEST_F(AlbumPhotosTest, APhotoThatFailsAtDoneStaysBehindMarked) {
    writeFile(photosDir / "later.png", ui::Image::solid({20, 10}, 0xFF00AA00)->pngData());
    auto picker = openAlbum();
    ASSERT_TRUE(picker);
    ASSERT_TRUE(Succeeded(tap("later.png")));
    ASSERT_TRUE(Succeeded(tap("new.png")));
    writeFile(photosDir / "later.png", {'g', 'o', 'n', 'e'});
    ASSERT_TRUE(Succeeded(tap("完成(2)")));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(window()->topViewController(), picker);
    EXPECT_TRUE(server().requestsTo(kUpload).empty());
    EXPECT_TRUE(picker->isUnreadable("later.png"));
    EXPECT_EQ(picker->ticked(), std::vector<std::string>{"new.png"});
    EXPECT_TRUE(log().contains("later.png"));
    ASSERT_TRUE(Succeeded(tap("完成(1)")));
    ASSERT_TRUE(Succeeded(idle()));
    auto pictures = received();
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_TRUE(pictures[0]);
    EXPECT_EQ(pictures[0]->pixelWidth(), 60);
}

// A print shop's CMYK JPEG is a photo like any other: ticked, and sent in its colours.
TEST_F(AlbumPhotosTest, ACmykPhotoIsSentInItsColours) {
    writeFile(photosDir / "print.jpg", cmykJpeg(48, 32, 255, 102, 0, 255));  // orange: rgb(255, 102, 0)
    auto sent = sentAlone("print.jpg");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->pixelWidth(), 48);
    EXPECT_TRUE(near(rgbAt(*sent, 24, 16), {255, 102, 0}));
}

// A portrait photo as a phone camera stores it: the sensor's landscape pixels and an Exif
// orientation of 6 (turn a quarter clockwise to view). It goes out upright: portrait, its top
// (the red band, the stored pixels' left edge) at the top.
TEST_F(AlbumPhotosTest, APhotoTakenUprightIsSentUpright) {
    const int width = 60, height = 40, band = 12;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
            bool top = x < band;
            p[0] = top ? 220 : 30, p[1] = 30, p[2] = top ? 30 : 200;
        }
    writeFile(photosDir / "portrait.jpg",
              withExifOrientation(compressedJpeg(rgb, width, height, TJPF_RGB, TJSAMP_444, 95, 0), 6));
    auto picture = sentAlone("portrait.jpg");
    ASSERT_TRUE(picture);
    const auto& sent = *picture;
    EXPECT_EQ(sent.pixelWidth(), height);
    EXPECT_EQ(sent.pixelHeight(), width);
    if (sent.pixelWidth() != height || sent.pixelHeight() != width) return;
    EXPECT_TRUE(near(rgbAt(sent, height / 2, band / 2), {220, 30, 30})) << "the top";
    EXPECT_TRUE(near(rgbAt(sent, height / 2, width - 4), {30, 30, 200})) << "the bottom";
    EXPECT_TRUE(near(rgbAt(sent, 2, width / 2), {30, 30, 200})) << "the left";
}

// 取消 while 完成 still decodes the photos: the picker closes and nothing is sent.
TEST_F(AlbumPhotosTest, ACancelWhileDoneDecodesSendsNothing) {
    auto picker = openAlbum();
    ASSERT_TRUE(picker);
    ASSERT_TRUE(Succeeded(tap("new.png")));
    auto done = buttonTitled(picker->view(), "完成(1)");
    auto cancel = buttonTitled(picker->view(), "取消");
    ASSERT_TRUE(done && cancel);
    // Both presses land before the decode's answer comes back to the main thread.
    done->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
    cancel->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_NE(window()->topViewController(), picker);
    EXPECT_TRUE(server().requestsTo(kUpload).empty());
}
