/*
 * Tests how images are decoded, encoded, looked up by name and reduced. Pixels are 32-bit words
 * with alpha in the top byte, then red, green and blue, and colour is stored premultiplied. The
 * fixture points the main bundle at the resource folder before each test, and the folder tests
 * switch it to a temporary folder and back. The tests check round trips through PNG and JPEG, that
 * bad or oversized input is refused, that named lookup is cached, scaled and kept inside the
 * bundle, that mean-halved reductions are chosen by drawn size, and that decoding is sized to the
 * places an image will fill.
 */
#include "platform/ui/Image.h"

#include "platform/base/Bundle.h"
#include "platform/ui/Screen.h"
#include "tests/support/OneBitPng.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using ui::Image;

namespace {

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override { base::Bundle::main().loadFrom(MORVELA_RESOURCES_DIR); }
};

uint8_t red(uint32_t p) { return (p >> 16) & 0xFF; }
uint8_t green(uint32_t p) { return (p >> 8) & 0xFF; }
uint8_t blue(uint32_t p) { return p & 0xFF; }
uint8_t alpha(uint32_t p) { return p >> 24; }

// A smooth gradient: something JPEG can keep at high quality and lose at low quality.
std::shared_ptr<Image> gradient(int w, int h) {
    auto image = std::make_shared<Image>(w, h, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->pixels()[y * w + x] = 0xFF000000u | (uint32_t(x * 255 / (w - 1)) << 16) | (uint32_t(y * 255 / (h - 1)) << 8) | 0x40;
    return image;
}

}  // namespace

TEST_F(ImageTest, DecodesEachKindAndRefusesGarbage) {
    auto png = Image::solid({4, 3}, 0x80FF0000)->pngData();
    auto jpeg = Image::solid({16, 8}, 0xFF00FF00)->jpegData(0.9);
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());
    // The same picture claiming 30000 by 30000 pixels: refused before anything is allocated.
    std::vector<uint8_t> hugePng = png;
    hugePng[18] = hugePng[22] = 0x75, hugePng[19] = hugePng[23] = 0x30;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool decodes;
    } cases[] = {
        {"png", png, true},
        {"jpeg", jpeg, true},
        {"empty", {}, false},
        {"text", {'h', 'e', 'l', 'l', 'o'}, false},
        {"png magic then garbage", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3, 4, 5, 6, 7, 8, 9}, false},
        {"jpeg magic then garbage", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0, 1, 2, 3}, false},
        {"truncated png", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2), false},
        {"truncated jpeg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() * 2 / 3), false},
        {"png without its end", std::vector<uint8_t>(png.begin(), png.end() - 12), false},
        {"png claiming a huge size", hugePng, false},
    };
    // Decoding must fail by returning null for every refused case, not by throwing or crashing.
    for (const auto& c : cases) EXPECT_EQ(Image::fromData(c.bytes) != nullptr, c.decodes) << c.what;

    auto fromPng = Image::fromData(png);
    ASSERT_TRUE(fromPng);
    EXPECT_EQ(fromPng->pixelWidth(), 4);
    EXPECT_EQ(fromPng->pixelHeight(), 3);
    // Decoded data carries no scale suffix, so the image is at scale 1.
    EXPECT_EQ(fromPng->scale(), 1);
    auto fromJpeg = Image::fromData(jpeg);
    ASSERT_TRUE(fromJpeg);
    EXPECT_EQ(fromJpeg->size(), (ui::Size{16, 8}));
}

TEST_F(ImageTest, RandomBytesNeverCrash) {
    // The fixed seed makes all 200 rounds repeat the same bytes on every run.
    std::srand(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> bytes(std::rand() % 400);
        for (auto& b : bytes) b = static_cast<uint8_t>(std::rand());
        // Half the rounds look like a PNG or JPEG at first glance.
        if (round % 4 == 1 && bytes.size() > 8) bytes[0] = 0x89, bytes[1] = 'P', bytes[2] = 'N', bytes[3] = 'G';
        if (round % 4 == 3 && bytes.size() > 4) bytes[0] = 0xFF, bytes[1] = 0xD8, bytes[2] = 0xFF;
        auto image = Image::fromData(bytes);
        // Any result that does decode must have real pixels.
        if (image) {
            EXPECT_GT(image->pixelWidth(), 0);
        }
    }
}

TEST_F(ImageTest, PngRoundTripKeepsEveryPixelAndTheAlpha) {
    auto image = gradient(20, 10);
    image->pixels()[0] = 0x00000000;
    image->pixels()[1] = 0x80402010;  // half transparent, premultiplied
    auto back = Image::fromData(image->pngData());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->pixelWidth(), 20);
    // All 20 * 10 = 200 pixels must survive exactly, including the fully transparent one and the
    // half-transparent one.
    for (int i = 0; i < 200; ++i) ASSERT_EQ(back->pixels()[i], image->pixels()[i]) << i;
}

TEST_F(ImageTest, JpegRoundTripFollowsTheQuality) {
    auto image = gradient(64, 64);
    auto good = image->jpegData(0.95), poor = image->jpegData(0.05);
    ASSERT_FALSE(good.empty());
    ASSERT_FALSE(poor.empty());
    EXPECT_LT(poor.size(), good.size());
    // Gives the mean absolute difference per colour channel over all 64 * 64 pixels, or 1e9 when
    // decoding fails, so that a failed decode can never pass the comparisons below.
    auto error = [&](const std::vector<uint8_t>& data) {
        auto back = Image::fromData(data);
        EXPECT_TRUE(back);
        if (!back) return 1e9;
        EXPECT_EQ(back->pixelWidth(), 64);
        double sum = 0;
        for (int i = 0; i < 64 * 64; ++i) {
            uint32_t a = image->pixels()[i], b = back->pixels()[i];
            sum += std::abs(red(a) - red(b)) + std::abs(green(a) - green(b)) + std::abs(blue(a) - blue(b));
            // JPEG stores no alpha, so every decoded pixel comes back opaque.
            EXPECT_EQ(alpha(b), 255);
        }
        return sum / (64 * 64 * 3);
    };
    double goodError = error(good), poorError = error(poor);
    EXPECT_LT(goodError, 2.0);
    EXPECT_GT(poorError, goodError);
    // Qualities outside 0...1 are held to the ends.
    EXPECT_EQ(image->jpegData(7), image->jpegData(1));
    EXPECT_EQ(image->jpegData(-1), image->jpegData(0));
    // An image with no pixels encodes to nothing.
    EXPECT_TRUE(Image(0, 0, 1).jpegData(0.5).empty());
}

TEST_F(ImageTest, NamedArtworkIsAtScaleTwoWithItsOwnSize) {
    auto dot = Image::named("Produce");
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->name(), "Produce");
    // Artwork loaded at scale 2 is 28 pixels wide but 14 points in size.
    EXPECT_EQ(dot->size(), (ui::Size{14, 14}));
    EXPECT_EQ(dot->scale(), 2);
    EXPECT_EQ(dot->pixelWidth(), 28);
    // Row 14, column 14 of the 28-pixel-wide buffer is the centre of the dot.
    uint32_t centre = dot->pixels()[14 * 28 + 14];
    EXPECT_EQ(alpha(centre), 255);
    EXPECT_EQ(red(centre), 0);
    EXPECT_EQ(alpha(dot->pixels()[0]), 0);  // the corner is outside the dot

    auto chevron = Image::named("icon_10_left");
    ASSERT_TRUE(chevron);
    EXPECT_EQ(chevron->size(), (ui::Size{24, 24}));
}

TEST_F(ImageTest, NamedFindsTheBundleArtwork) {
    for (const char* name : {"icon_10_left", "figure", "avatar", "Produce", "01", "02", "03", "04", "logo_sh_shangshi",
                             "bg_header.jpg", "1242", "jiantou", "btn_02_middle", "logo_shanghulogin", "icon_01_user",
                             "icon_02_password", "icon_08_ wallet", "ic_more_horiz_black_48dp"}) {
        auto image = Image::named(name);
        EXPECT_TRUE(image && image->pixelWidth() > 0) << name;
    }
    auto guide = Image::named("01");
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->size(), (ui::Size{375, 667}));
    EXPECT_EQ(alpha(guide->pixels()[0]), 255);  // full-screen pages are opaque
}

TEST_F(ImageTest, NamedMissesAndStaysInsideTheBundle) {
    EXPECT_FALSE(Image::named(""));
    EXPECT_FALSE(Image::named("no_such_image"));
    EXPECT_FALSE(Image::named("../Info.json"));
    EXPECT_FALSE(Image::named("../images/Produce"));
    EXPECT_FALSE(Image::named("/etc/passwd"));
}

TEST_F(ImageTest, NamedIsCachedAndFollowsTheBundleFolder) {
    // Two lookups of one name return the same object.
    EXPECT_EQ(Image::named("avatar"), Image::named("avatar"));

    auto dir = std::filesystem::temp_directory_path() / ("ui_image_bundle_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "images");
    {
        // The PNG is 6 by 4 pixels and the @2x suffix marks it as scale 2, so it should come back
        // as 3 by 2 points.
        std::ofstream(dir / "images" / "avatar@2x.png", std::ios::binary).write(
            reinterpret_cast<const char*>(Image::solid({6, 4}, 0xFF0000FF)->pngData().data()),
            static_cast<std::streamsize>(Image::solid({6, 4}, 0xFF0000FF)->pngData().size()));
        std::ofstream(dir / "images" / "broken.png") << "not a picture";
        std::ofstream(dir / "images" / "broken.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\"";
    }
    // A bundle may still hold SVG: drawn at scale 2, as the bundled bitmaps were made.
    std::filesystem::copy_file(std::filesystem::path(MORVELA_RESOURCES_DIR) / "image-sources" / "Produce.svg",
                               dir / "images" / "drawn.svg");
    base::Bundle::main().loadFrom(dir);
    auto other = Image::named("avatar");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->scale(), 2);
    // The cached avatar is not returned after the bundle folder changes.
    EXPECT_EQ(other->size(), (ui::Size{3, 2}));
    EXPECT_FALSE(Image::named("broken"));
    auto drawn = Image::named("drawn");
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->scale(), 2);
    EXPECT_EQ(drawn->size(), (ui::Size{14, 14}));
    // The resource folder is restored before cleanup so that later tests find the real artwork.
    base::Bundle::main().loadFrom(MORVELA_RESOURCES_DIR);
    std::filesystem::remove_all(dir);
}

TEST_F(ImageTest, FromFileReadsPngJpegAndSvg) {
    auto dir = std::filesystem::temp_directory_path();
    auto path = (dir / ("ui_image_" + std::to_string(::getpid()) + ".jpg")).string();
    auto bytes = gradient(10, 6)->jpegData(0.8);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto image = Image::fromFile(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 10);
    std::filesystem::remove(path);
    // Once the file is deleted, the same path yields no image.
    EXPECT_FALSE(Image::fromFile(path));
    EXPECT_TRUE(Image::fromFile(std::string(MORVELA_RESOURCES_DIR) + "/image-sources/figure.svg"));
}

TEST_F(ImageTest, SolidPremultipliesAndOriginalRenderingCopies) {
    auto half = Image::solid({2, 2}, 0x80FF0000);
    ASSERT_TRUE(half);
    // Half alpha scales red by about 128/255, so full red becomes the 0x80 in the red byte.
    EXPECT_EQ(half->pixels()[3], 0x80800000u);
    EXPECT_FALSE(half->renderOriginal());
    auto original = half->originalRendering();
    EXPECT_TRUE(original->renderOriginal());
    EXPECT_FALSE(half->renderOriginal());
    EXPECT_EQ(original->size(), half->size());
    EXPECT_EQ(original->pixels()[0], half->pixels()[0]);
    // The original-rendering image has its own pixel buffer with the same contents, and only the
    // copy carries the flag.
    EXPECT_NE(original->pixels(), half->pixels());
}

TEST_F(ImageTest, ReductionsHalveByMeansDownTo64PixelsAndAreChosenByTheDrawnSize) {
    // Each 2 x 2 block holds two of each pixel: channel sums that carry into their neighbour
    // show up as a wrong mean.
    Image photo(512, 300, 2);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 512; ++x) photo.pixels()[y * 512 + x] = (x + y) % 2 ? 0xFFFF01FFu : 0x80008000u;
    photo.makeReductions();
    ASSERT_TRUE(photo.hasReductions());

    // reductionFor picks the smallest level that still covers the requested pixel size.
    const Image& half = photo.reductionFor(256, 150);
    const Image& quarter = photo.reductionFor(1, 1);
    EXPECT_EQ(half.pixelWidth(), 256);
    EXPECT_EQ(half.pixelHeight(), 150);
    EXPECT_EQ(quarter.pixelWidth(), 128);  // 64 x 37 would be under 64 a side
    EXPECT_EQ(quarter.pixelHeight(), 75);
    // Reductions keep the point size of the full image; only their pixel count shrinks.
    EXPECT_EQ(half.size(), photo.size());
    EXPECT_EQ(quarter.size(), photo.size());
    EXPECT_EQ(half.pixels()[0], 0xC0804180u);
    EXPECT_EQ(half.pixels()[255 + 149 * 256], 0xC0804180u);
    EXPECT_EQ(quarter.pixels()[77], 0xC0804180u);

    // 300 pixels is wider than the half's 256, so only the full image covers it; a height of 151
    // over the half's 150 does the same.
    EXPECT_EQ(&photo.reductionFor(300, 150), &photo);  // wider than the half
    EXPECT_EQ(&photo.reductionFor(256, 151), &photo);
    EXPECT_EQ(&photo.reductionFor(129, 75), &half);
    EXPECT_EQ(&photo.reductionFor(128, 75), &quarter);
    // The byte count covers the full image and both reductions, at 4 bytes per pixel.
    EXPECT_EQ(photo.byteCount(), size_t{512 * 300 + 256 * 150 + 128 * 75} * 4);

    Image narrow(127, 1000, 1);
    narrow.makeReductions();
    // Halving 127 would give 63, under the 64-pixel floor, so no level is made.
    EXPECT_FALSE(narrow.hasReductions());
    EXPECT_EQ(&narrow.reductionFor(1, 1), &narrow);
    EXPECT_EQ(narrow.byteCount(), size_t{127 * 1000 * 4});
}

// A picture is decoded no larger than its place needs, at the same aspect and with its size in
// points kept; a PNG over the budget is refused before anything is allocated for it.
TEST_F(ImageTest, DecodesNoLargerThanThePlaceNeeds) {
    ui::Screen::main().reset();  // 375 x 667 at 2: the largest place fits in 2250 x 4002
    auto photo = gradient(1600, 1200);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        ui::ImagePlace place;
        int width, height;  // the pixels decoded
    } cases[] = {
        {"jpeg thumbnail, filled", photo->jpegData(0.8), {{200, 200}, true}, 267, 200},
        {"jpeg fitted", photo->jpegData(0.8), {{400, 400}, false}, 400, 300},
        {"png thumbnail, filled", photo->pngData(), {{100, 150}, true}, 200, 150},
        {"a place larger than the picture", photo->pngData(), {{3000, 3000}, true}, 1600, 1200},
        {"the largest place", gradient(4800, 1200)->jpegData(0.8), {}, 2250, 563},
        {"a tall picture in the largest place", gradient(500, 6000)->pngData(), {}, 334, 4002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = Image::fromData(c.bytes, c.place);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), c.width);
        EXPECT_EQ(image->pixelHeight(), c.height);
        // Checks that the point size and the pixel size keep the same aspect, within one point.
        EXPECT_NEAR(image->size().width * image->pixelHeight(), image->size().height * image->pixelWidth(),
                    image->size().height);
        EXPECT_TRUE(image->serves(c.place));
    }
    // The thumbnail's decode has too few pixels for the browser's zoom.
    auto thumbnail = Image::fromData(photo->jpegData(0.8), ui::ImagePlace{{100, 100}, true});
    // The point size stays the full picture's, even though only a thumbnail's pixels were decoded.
    EXPECT_NEAR(thumbnail->size().width, 1600, 1);
    EXPECT_FALSE(thumbnail->serves({}));
    EXPECT_TRUE(thumbnail->serves({{60, 60}, true}));
    // Several places at once: the largest need.
    auto both = Image::fromData(photo->jpegData(0.8), std::vector<ui::ImagePlace>{{{100, 100}, true}, {{800, 800}, false}});
    // Fitting into 800 by 800 needs 800 by 600 pixels, which is more than filling 100 by 100
    // needs, so that need wins.
    EXPECT_EQ(both->pixelWidth(), 800);

    // One-bit PNGs of a few KB whose pixels would take 256 MiB and 64 MiB.
    auto huge = oneBitPng(8192, 8192);
    EXPECT_LT(huge.size(), 16u * 1024);
    EXPECT_FALSE(Image::fromData(huge, ui::ImagePlace{{100, 100}, true}));
    EXPECT_FALSE(Image::fromData(oneBitPng(4097, 4096)));
    // 2048 squared is within the budget, so it decodes and is reduced straight to the 64-pixel
    // place.
    auto withinBudget = Image::fromData(oneBitPng(2048, 2048), ui::ImagePlace{{64, 64}, true});
    ASSERT_TRUE(withinBudget);
    EXPECT_EQ(withinBudget->pixelWidth(), 64);
    // The first pixel decodes as opaque black.
    EXPECT_EQ(withinBudget->pixels()[0], 0xFF000000u);
}

