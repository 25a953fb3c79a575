#include "tests/sim/SimProcess.h"

#include "backend/Database.h"
#include "platform/ui/Image.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <tuple>

namespace {

constexpr uint32_t kRed = 0xFFE02020;
constexpr uint32_t kGreen = 0xFF20A040;
constexpr uint32_t kBlack = 0xFF000000;

// Where things sit on the 375 x 667 screen. The bar's picture items carry no text, and neither do
// the wall's cells, so those are tapped by position: the wall's items are (375 - 20) / 3 square,
// 5 apart, the first one 5 below the 64-point bar; its delete badge is in its top-right corner.
constexpr double kSide = (375.0 - 20) / 3;
constexpr double kFirstX = 5 + kSide / 2, kFirstY = 64 + 5 + kSide / 2;
constexpr double kSecondX = kFirstX + kSide + 5;

std::string point(double x, double y) { return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)); }

// The demo shop adds two album pictures, sees them first on its wall, opens the newest in the
// browser, zooms it in and out and closes it, then deletes it in delete mode.
std::string script(const std::filesystem::path& folder) {
    auto snapshot = [&](const char* name) { return "snapshot " + (folder / name).string() + "\n"; };
    return std::string(SimProcess::kDemoSignIn) + "expect 订单管理\n" +
           "tap 店铺动态\n"
           "idle\n"
           "absent 订单管理\n"
           "tap item:ic_note_add_black_24dp\n"
           "tap 从手机选择\n"
           "tap p1.png\n"
           "tap p2.png\n"
           "tap 完成(2)\n"
           "idle\n" +
           snapshot("wall.png") + "tap " + point(kFirstX, kFirstY) + "\n" +
           "idle\n"
           "wait 0.6\n" +
           snapshot("browser.png") +
           "pinch 3\n"
           "pinch 0.2\n"
           "tap 187 333\n"
           "wait 0.6\n"
           "# delete mode, then the first picture's badge\n"
           "tap item:ic_delete_black_18dp\n"
           "tap " +
           point(5 + kSide - 14, 64 + 5 + 14) + "\n" +
           "expect 主人,确定删除这张图片?\n"
           "tap 删除\n"
           "expect 删除成功\n"
           "idle\n"
           "wait 1\n" +
           snapshot("after.png") + "quit\n";
}

void writePicture(const std::filesystem::path& file, ui::Size size, uint32_t argb) {
    auto png = ui::Image::solid(size, argb)->pngData();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// The colour at a point of a snapshot (drawn at scale 2).
uint32_t pixelAt(const std::filesystem::path& png, double x, double y) {
    auto image = ui::Image::fromFile(png.string());
    if (!image) return 0;
    int px = static_cast<int>(x * 2), py = static_cast<int>(y * 2);
    if (px >= image->pixelWidth() || py >= image->pixelHeight()) return 0;
    return image->pixels()[static_cast<size_t>(py) * image->pixelWidth() + px];
}

::testing::AssertionResult looksLike(uint32_t argb, uint32_t expected) {
    for (int shift : {0, 8, 16}) {
        int got = static_cast<int>((argb >> shift) & 0xFF), want = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(got - want) > 40)
            return ::testing::AssertionFailure() << std::hex << argb << " is not near " << expected;
    }
    return ::testing::AssertionSuccess();
}

class SimNoticesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(SimProcess::executable()))
            GTEST_FAIL() << SimProcess::executable() << " is not built";
    }
    TestDataFolder data;
};

TEST_F(SimNoticesTest, AddTwoAlbumPicturesBrowseOneAndDeleteIt) {
    auto photos = data.path() / "Photos";
    std::filesystem::create_directories(photos);
    writePicture(photos / "p1.png", ui::Size{400, 300}, kRed);
    writePicture(photos / "p2.png", ui::Size{300, 400}, kGreen);
    auto scriptFile = data.path() / "notices.txt";
    std::ofstream(scriptFile) << script(data.path());

    auto run = SimProcess::run({"--headless", "--script", scriptFile.string(), "--data-dir", data.path().string(),
                                "--photos", photos.string()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    for (const auto& line : run.lines()) EXPECT_EQ(line.rfind("ok", 0), 0u) << line;
    EXPECT_NE(run.out.find("pinched WYNBrowseZoomScrollView, zoom 3"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("pinched WYNBrowseZoomScrollView, zoom 1"), std::string::npos) << run.out;

    // Newest first: the second picture, then the first, right under the bar.
    auto wall = data.path() / "wall.png";
    EXPECT_TRUE(looksLike(pixelAt(wall, kFirstX, kFirstY), kGreen));
    EXPECT_TRUE(looksLike(pixelAt(wall, kSecondX, kFirstY), kRed));
    EXPECT_TRUE(looksLike(pixelAt(wall, kFirstX, 64 + 6), kGreen));
    // The browser shows the 300 x 400 picture 375 x 500, centred, on black.
    auto browser = data.path() / "browser.png";
    EXPECT_TRUE(looksLike(pixelAt(browser, 187, 333), kGreen));
    EXPECT_TRUE(looksLike(pixelAt(browser, 187, 80), kBlack));
    EXPECT_TRUE(looksLike(pixelAt(browser, 187, 630), kBlack));
    // The browser has gone and the deleted picture with it.
    EXPECT_TRUE(looksLike(pixelAt(data.path() / "after.png", kFirstX, kFirstY), kRed));

    Database db((data.path() / "demo-backend.sqlite").string());
    auto lock = db.lock();
    auto count = db.prepare("SELECT COUNT(*) FROM notices");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.integer(0), 20 + 2 - 1);
}

}  // namespace
