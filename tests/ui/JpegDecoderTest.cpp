#include "platform/ui/Image.h"

#include "platform/ui/DecodeTurn.h"
#include "platform/ui/Screen.h"
#include "tests/support/CameraJpegs.h"
#include "tests/support/FlatJpeg.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using ui::Image;

namespace {

uint8_t red(uint32_t p) { return (p >> 16) & 0xFF; }
uint8_t green(uint32_t p) { return (p >> 8) & 0xFF; }
uint8_t blue(uint32_t p) { return p & 0xFF; }

// 48 x 32 upright: six 16-pixel squares of different colours, three across and two down, so
// that every turn and mirror of it differs.
constexpr int uprightWidth = 48, uprightHeight = 32, square = 16;
constexpr uint32_t squares[2][3] = {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, {0xFFFFFFFF, 0xFF000000, 0xFFFFFF00}};

uint32_t uprightPixel(int x, int y) { return squares[y / square][x / square]; }

// Where a stored pixel is seen once the picture is shown upright, for each Exif orientation:
// the stored top row is seen at the top (1, 2), bottom (3, 4), left (5, 8) or right (6, 7).
struct Seen {
    int x, y;
};
Seen seenAt(int orientation, int x, int y, int w, int h) {
    switch (orientation) {
    case 2: return {w - 1 - x, y};
    case 3: return {w - 1 - x, h - 1 - y};
    case 4: return {x, h - 1 - y};
    case 5: return {y, x};
    case 6: return {h - 1 - y, x};
    case 7: return {h - 1 - y, w - 1 - x};
    case 8: return {y, w - 1 - x};
    default: return {x, y};
    }
}

// The upright picture stored as a camera would for `orientation`.
Image storedPicture(int orientation) {
    bool sideways = orientation >= 5;
    int w = sideways ? uprightHeight : uprightWidth, h = sideways ? uprightWidth : uprightHeight;
    Image stored(w, h, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Seen seen = seenAt(orientation, x, y, w, h);
            stored.pixels()[y * w + x] = uprightPixel(seen.x, seen.y);
        }
    return stored;
}

// The same as a JPEG without any tag.
std::vector<uint8_t> storedJpeg(int orientation) { return storedPicture(orientation).jpegData(0.95); }

void put16(std::vector<uint8_t>& out, unsigned v, bool little) {
    if (little) out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)});
    else out.insert(out.end(), {uint8_t(v >> 8), uint8_t(v)});
}
void put32(std::vector<uint8_t>& out, uint32_t v, bool little) {
    put16(out, little ? v & 0xFFFF : v >> 16, little);
    put16(out, little ? v >> 16 : v & 0xFFFF, little);
}

struct Entry {
    unsigned tag, type;
    uint32_t count, value;
};

// An Exif TIFF block: the byte order's mark, IFD0 at `ifdOffset` claiming `entryCount`
// entries, then the entries given.
std::vector<uint8_t> tiff(bool little, std::vector<Entry> entries, uint32_t ifdOffset = 8, int entryCount = -1) {
    std::vector<uint8_t> out = little ? std::vector<uint8_t>{'I', 'I'} : std::vector<uint8_t>{'M', 'M'};
    put16(out, 42, little);
    put32(out, ifdOffset, little);
    put16(out, entryCount < 0 ? static_cast<unsigned>(entries.size()) : static_cast<unsigned>(entryCount), little);
    for (const Entry& e : entries) {
        put16(out, e.tag, little);
        put16(out, e.type, little);
        put32(out, e.count, little);
        if (e.type == 3) {  // a SHORT sits at the start of the value field
            put16(out, e.value, little);
            put16(out, 0, little);
        } else {
            put32(out, e.value, little);
        }
    }
    put32(out, 0, little);  // no next IFD
    return out;
}

std::vector<uint8_t> orientationTiff(int orientation, bool little) {
    return tiff(little, {{0x010F, 2, 1, 0}, {0x0112, 3, 1, static_cast<uint32_t>(orientation)}});
}

// The JPEG with an APP1 segment of `payload` (after "Exif\0\0" when `exif`) right after its SOI.
std::vector<uint8_t> withApp1(std::vector<uint8_t> jpeg, const std::vector<uint8_t>& payload, bool exif = true,
                              int claimedLength = -1) {
    std::vector<uint8_t> segment{0xFF, 0xE1};
    std::vector<uint8_t> body;
    if (exif) body = {'E', 'x', 'i', 'f', 0, 0};
    body.insert(body.end(), payload.begin(), payload.end());
    unsigned length = claimedLength < 0 ? static_cast<unsigned>(body.size() + 2) : static_cast<unsigned>(claimedLength);
    put16(segment, length, false);
    segment.insert(segment.end(), body.begin(), body.end());
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

// Whether each square of the decoded picture has its upright colour (the centre of each).
void expectUpright(const Image& image) {
    ASSERT_EQ(image.pixelWidth() * uprightHeight, image.pixelHeight() * uprightWidth) << "not the upright shape";
    const int w = image.pixelWidth(), scaleDown = uprightWidth / w;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            int x = (column * square + square / 2) / scaleDown, y = (row * square + square / 2) / scaleDown;
            uint32_t got = image.pixels()[y * w + x], want = squares[row][column];
            EXPECT_NEAR(red(got), red(want), 24) << "square " << row << "," << column;
            EXPECT_NEAR(green(got), green(want), 24) << "square " << row << "," << column;
            EXPECT_NEAR(blue(got), blue(want), 24) << "square " << row << "," << column;
        }
}

}  // namespace

// The same upright picture stored in each of the eight orientations, tagged in either byte
// order, decodes to the same upright pixels, whole and for a smaller place.
TEST(JpegDecoderTest, EachExifOrientationDecodesUpright) {
    ui::Screen::main().reset();
    for (int orientation = 1; orientation <= 8; ++orientation)
        for (bool little : {true, false}) {
            SCOPED_TRACE("orientation " + std::to_string(orientation) + (little ? ", Intel order" : ", Motorola order"));
            auto bytes = withApp1(storedJpeg(orientation), orientationTiff(orientation, little));
            auto whole = Image::fromData(bytes);
            ASSERT_TRUE(whole);
            EXPECT_EQ(whole->pixelWidth(), uprightWidth);
            EXPECT_EQ(whole->pixelHeight(), uprightHeight);
            EXPECT_EQ(whole->size(), (ui::Size{uprightWidth, uprightHeight}));
            expectUpright(*whole);
            // A place half the picture's size: matched against the upright picture.
            ui::ImagePlace half{{uprightWidth / 2, uprightHeight / 2}, true};
            auto smaller = Image::fromData(bytes, half);
            ASSERT_TRUE(smaller);
            EXPECT_EQ(smaller->pixelWidth(), uprightWidth / 2);
            EXPECT_EQ(smaller->pixelHeight(), uprightHeight / 2);
            EXPECT_TRUE(smaller->serves(half));
            expectUpright(*smaller);
        }
}

// What is uploaded is the upright picture, with no tag that could turn it a second time.
TEST(JpegDecoderTest, AnUploadOfATurnedPhotoIsUprightPixelsWithoutATag) {
    auto photo = Image::fromData(withApp1(storedJpeg(6), orientationTiff(6, false)));
    ASSERT_TRUE(photo);
    auto upload = photo->jpegData(0.5);
    ASSERT_GT(upload.size(), 4u);
    for (size_t i = 0; i + 1 < upload.size(); ++i) ASSERT_FALSE(upload[i] == 0xFF && upload[i + 1] == 0xE1) << "an APP1 segment";
    auto back = Image::fromData(upload);
    ASSERT_TRUE(back);
    expectUpright(*back);
}

// A malformed Exif segment is ignored: the picture shows as stored (32 x 48), where a sound one
// turns it. One whose length runs past the file is a broken file.
TEST(JpegDecoderTest, AMalformedExifSegmentIsIgnored) {
    const auto stored = storedJpeg(6);  // 32 x 48 as stored
    const Entry six{0x0112, 3, 1, 6};
    auto cut = orientationTiff(6, true);
    cut.resize(14);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool decodes;
        int width = 32, height = 48;
    } cases[] = {
        {"a sound segment", withApp1(stored, tiff(true, {six})), true, 48, 32},
        {"no TIFF block", withApp1(stored, {}), true},
        {"TIFF block cut inside its IFD", withApp1(stored, cut), true},
        {"neither byte order", withApp1(stored, [] { auto t = orientationTiff(6, true); t[0] = t[1] = 'X'; return t; }()), true},
        {"IFD offset past the end", withApp1(stored, tiff(true, {six}, 0xFFFFFFF0u)), true},
        {"IFD offset at the last byte", withApp1(stored, tiff(false, {six}, 25)), true},
        {"entry count far beyond the segment", withApp1(stored, tiff(false, {{0x010F, 2, 1, 0}}, 8, 0xFFFF)), true},
        {"orientation 0", withApp1(stored, tiff(true, {{0x0112, 3, 1, 0}})), true},
        {"orientation 9", withApp1(stored, tiff(false, {{0x0112, 3, 1, 9}})), true},
        {"orientation as a LONG", withApp1(stored, tiff(true, {{0x0112, 4, 1, 6}})), true},
        {"orientation with a huge count", withApp1(stored, tiff(true, {{0x0112, 3, 0xFFFFFFFFu, 6}})), true},
        {"not an Exif segment", withApp1(stored, orientationTiff(6, true), false), true},
        {"segment length past the file", withApp1(stored, orientationTiff(6, true), true, 0xFFF0), false},
        {"segment length under its own length field", withApp1(stored, orientationTiff(6, true), true, 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = Image::fromData(c.bytes);
        ASSERT_EQ(image != nullptr, c.decodes);
        if (!image) continue;
        EXPECT_EQ(image->pixelWidth(), c.width);
        EXPECT_EQ(image->pixelHeight(), c.height);
    }
}

namespace {

const std::vector<FlatJpeg::Sampling> ycc420{{2, 2}, {1, 1}, {1, 1}}, ycc444{{1, 1}, {1, 1}, {1, 1}}, grey{{1, 1}};

}  // namespace

// A progressive picture decodes; one that would hold more than the budget of coefficients
// (every one of the picture, whatever the scale) is undecodable, as a PNG over its budget is.
// The same picture sent in one scan holds none of them and decodes.
TEST(JpegDecoderTest, WhatAProgressiveDecodeHoldsCountsAgainstTheBudget) {
    Image photo = storedPicture(1);
    const auto* pixels = reinterpret_cast<const uint8_t*>(photo.pixels());
    auto progressive = compressedJpeg({pixels, pixels + size_t(photo.pixelWidth()) * photo.pixelHeight() * 4}, photo.pixelWidth(), photo.pixelHeight(),
                                      TJPF_BGRX, TJSAMP_420, 95, TJFLAG_PROGRESSIVE);
    auto small = Image::fromData(progressive);
    ASSERT_TRUE(small);
    expectUpright(*small);

    const ui::ImagePlace thumbnail{{100, 100}, true};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool decodes;
    } cases[] = {
        // 137 MiB of coefficients, 3 MiB of pixels.
        {"8000 x 6000 4:2:0 progressive", FlatJpeg::make(8000, 6000, ycc420, FlatJpeg::progressive), true},
        {"8000 x 6000 4:2:0 a component a scan", FlatJpeg::make(8000, 6000, ycc420, FlatJpeg::scanEach), true},
        // 192 MiB and 384 MiB.
        {"8192 x 8192 4:2:0 progressive", FlatJpeg::make(8192, 8192, ycc420, FlatJpeg::progressive), false},
        {"8192 x 8192 4:4:4 progressive", FlatJpeg::make(8192, 8192, ycc444, FlatJpeg::progressive), false},
        {"8192 x 8192 4:4:4 a component a scan", FlatJpeg::make(8192, 8192, ycc444, FlatJpeg::scanEach), false},
        {"8192 x 8192 4:4:4 in one scan", FlatJpeg::make(8192, 8192, ycc444, FlatJpeg::baseline), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(c.bytes.size(), 1024u * 1024);
        auto image = Image::fromData(c.bytes, thumbnail);
        ASSERT_EQ(image != nullptr, c.decodes);
        if (image) {
            EXPECT_EQ(image->pixels()[0], 0xFF808080u);  // all coefficients zero: mid grey
        }
    }
}

// A progressive thumbnail has few pixels but holds the picture's coefficients: it takes its
// turn among the large decodes. The same picture in one scan does not wait.
TEST(JpegDecoderTest, AProgressiveDecodeTakesItsTurnForItsCoefficients) {
    const ui::ImagePlace thumbnail{{64, 64}, true};  // 512 x 512 pixels decoded: 1 MiB
    struct Case {
        const char* what;
        FlatJpeg::Kind kind;
        bool waits;
    } cases[] = {
        {"progressive: 32 MiB of coefficients", FlatJpeg::progressive, true},
        {"one scan", FlatJpeg::baseline, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = FlatJpeg::make(4096, 4096, grey, c.kind);
        std::atomic<bool> done{false};
        std::shared_ptr<Image> image;
        std::optional<ui::DecodeTurn> held;
        held.emplace(ui::DecodeTurn::largeBytes + 1);
        std::thread decode([&] {
            image = Image::fromData(bytes, thumbnail);
            done = true;
        });
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done && ui::DecodeTurn::waiting() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        bool waited = ui::DecodeTurn::waiting() > 0 && !done;
        held.reset();
        decode.join();
        EXPECT_EQ(waited, c.waits);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), 64);
    }
}

// A CMYK JPEG as print software writes it (Adobe's segment, inverted ink: 255 is none, here
// sent as YCCK) shows its colours.
TEST(JpegDecoderTest, ACmykJpegShowsItsColours) {
    struct Patch {
        const char* what;
        uint8_t c, m, y, k;  // ink 0...255
        uint32_t rgb;
    } patches[] = {
        {"red", 0, 255, 255, 0, 0xFF0000}, {"green", 255, 0, 255, 0, 0x00FF00}, {"blue", 255, 255, 0, 0, 0x0000FF},
        {"white", 0, 0, 0, 0, 0xFFFFFF},   {"black", 0, 0, 0, 255, 0x000000},   {"grey", 0, 0, 0, 128, 0x7F7F7F},
    };
    constexpr int count = sizeof patches / sizeof patches[0], w = count * square, h = square;
    std::vector<uint8_t> cmyk(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Patch& p = patches[x / square];
            uint8_t* out = &cmyk[(static_cast<size_t>(y) * w + x) * 4];
            out[0] = 255 - p.c, out[1] = 255 - p.m, out[2] = 255 - p.y, out[3] = 255 - p.k;
        }
    auto bytes = compressedJpeg(cmyk, w, h, TJPF_CMYK, TJSAMP_444, 95, 0);
    ASSERT_NE(std::search(bytes.begin(), bytes.end(), std::begin("Adobe"), std::end("Adobe") - 1), bytes.end());

    auto image = Image::fromData(bytes);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->pixelWidth(), w);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(patches[i].what);
        uint32_t got = image->pixels()[(square / 2) * w + i * square + square / 2], want = patches[i].rgb;
        EXPECT_EQ(got >> 24, 0xFFu);
        EXPECT_NEAR(red(got), red(want), 8);
        EXPECT_NEAR(green(got), green(want), 8);
        EXPECT_NEAR(blue(got), blue(want), 8);
    }
}

namespace {

// A 256 x 256 YCbCr 4:2:0 picture of zero coefficients coded arithmetically (SOF9), a component
// a scan as libjpeg writes it, then `repeats` more scans of its luma: a sequential picture the
// decoder buffers whole and takes every scan of, at 3 bytes a scan of the whole luma.
std::vector<uint8_t> arithmeticScans(int repeats) {
    std::vector<uint8_t> out{0xFF, 0xD8};
    auto segment = [&out](uint8_t marker, std::vector<uint8_t> body, std::vector<uint8_t> data = {}) {
        size_t length = body.size() + 2;
        out.insert(out.end(), {0xFF, marker, uint8_t(length >> 8), uint8_t(length)});
        out.insert(out.end(), body.begin(), body.end());
        out.insert(out.end(), data.begin(), data.end());
    };
    std::vector<uint8_t> table(65, 1);
    table[0] = 0;
    segment(0xDB, table);
    segment(0xC9, {8, 1, 0, 1, 0, 3, 1, 0x22, 0, 2, 0x11, 0, 3, 0x11, 0});
    // What libjpeg codes a component of zero blocks as: 1,024 of them, then 256.
    const std::vector<uint8_t> luma{0x1E, 0xB7, 0x80}, chroma{0x1E, 0xB8};
    segment(0xDA, {1, 1, 0, 0, 63, 0}, luma);
    segment(0xDA, {1, 2, 0, 0, 63, 0}, chroma);
    segment(0xDA, {1, 3, 0, 0, 63, 0}, chroma);
    for (int i = 0; i < repeats; ++i) segment(0xDA, {1, 1, 0, 0, 63, 0}, luma);
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

}  // namespace

// Every scan of a multi-scan picture passes over all of its blocks, and a scan that ends each
// of them at once takes a few bytes: a picture of hundreds of thousands of scans would hold its
// decode (and the large decodes' turn) for many minutes. One of more scans than any encoder
// writes is refused, progressive or sent a component a scan; a camera's ten decode.
TEST(JpegDecoderTest, APictureOfCountlessScansIsRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool decodes;
    } cases[] = {
        {"progressive, ten scans", FlatJpeg::make(64, 64, grey, FlatJpeg::progressive, 9), true},
        {"progressive, a thousand scans", FlatJpeg::make(64, 64, grey, FlatJpeg::progressive, 999), false},
        {"arithmetic, a component a scan", arithmeticScans(0), true},
        {"arithmetic, its luma sent a thousand times more", arithmeticScans(1000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = Image::fromData(c.bytes);
        EXPECT_EQ(image != nullptr, c.decodes);
        if (image) {
            EXPECT_EQ(image->pixels()[0], 0xFF808080u);
        }
    }
}
