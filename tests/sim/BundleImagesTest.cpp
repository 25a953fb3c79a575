/*
 * Runs the bundle-images tool, built as MORVELA_BUNDLE_IMAGES, on two SVG sources and their @2x
 * PNG bitmaps. In one mode it regenerates the bitmaps; with --check it only compares them. Each
 * test rebuilds the bundle, then spoils or nudges the bitmaps or sources, and checks the exit
 * code, the complaint on stderr and which files changed. shift moves the low byte of chosen pixels
 * so that the differences can be placed exactly against the tolerance.
 */
#include "tests/sim/SimProcess.h"

#include "tests/support/TestDataFolder.h"

#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

namespace {

namespace fs = std::filesystem;

// Opaque, so that a channel changed in the PNG reads back as written. 100 x 100 points: 40 000
// pixels at scale 2, of which 4 may differ.
std::string squareSvg(const char* fill, const char* inner) {
    // Both sources use this one shape with their fill colours swapped, so the two bitmaps are the
    // same size but differ in content.
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">") +
           "<rect width=\"100\" height=\"100\" fill=\"" + fill + "\"/><circle cx=\"50\" cy=\"50\" r=\"30\" fill=\"" +
           inner + "\"/></svg>";
}

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writePng(const fs::path& path, const ui::Image& image) {
    auto bytes = image.pngData();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class BundleImagesTest : public ::testing::Test {
protected:
    void SetUp() override { makeBundle(); }

    // Two sources and the bitmaps made from them.
    void makeBundle() {
        fs::remove_all(sources);
        fs::remove_all(images);
        fs::create_directories(sources);
        fs::create_directories(images);
        std::ofstream(sources / "square.svg") << squareSvg("#3366cc", "#f0c020");
        std::ofstream(sources / "dot.svg") << squareSvg("#f0c020", "#3366cc");
        // Generation runs first, then the check must pass on its output; a failure here would
        // leave every test without a valid starting bundle.
        ASSERT_EQ(run(false).exitCode, 0);
        ASSERT_EQ(run(true).exitCode, 0);
    }

    SimProcess run(bool check) {
        std::vector<std::string> args{sources.string(), images.string()};
        // --check is put before both paths, which stay the last two arguments.
        if (check) args.insert(args.begin(), "--check");
        return SimProcess::runProgram(MORVELA_BUNDLE_IMAGES, args, {}, 60);
    }

    // Moves one channel of `count` pixels of the bitmap by `by` (away from its nearer end), each pixel once.
    void shift(const std::string& name, int count, int by) {
        fs::path path = images / (name + "@2x.png");
        auto image = ui::Image::fromFile(path.string());
        ASSERT_TRUE(image);
        ASSERT_LE(count, image->pixelWidth() * image->pixelHeight());
        for (int i = 0; i < count; ++i) {
            // The index is reduced modulo the pixel count, so count cannot exceed the number of
            // pixels (asserted above).
            uint32_t& pixel = image->pixels()[i * 7919 % (image->pixelWidth() * image->pixelHeight())];
            int blue = static_cast<int>(pixel & 0xFF);
            // The shift moves away from the nearer end of the range and is clamped to 0..255. A
            // value of 100 shifted by 40 becomes 140; a value of 200 becomes 160.
            blue = std::clamp(blue < 128 ? blue + by : blue - by, 0, 255);
            pixel = (pixel & 0xFFFFFF00u) | static_cast<uint32_t>(blue);
        }
        writePng(path, *image);
    }

    // The bundle's files and their bytes.
    std::map<std::string, std::string> bundle() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(images)) files[entry.path().filename()] = contents(entry.path());
        return files;
    }

    TestDataFolder data;
    fs::path sources = data.path() / "image-sources";
    fs::path images = data.path() / "images";
};

// Text in the sources comes out a little different after a font or rasteriser update: the bitmap
// is still right, so neither the check nor a regeneration touches it.
TEST_F(BundleImagesTest, ABitmapWithinTheToleranceMatchesAndKeepsItsFile) {
    // 40 changes every pixel by exactly the tolerance. At 100 x 100 points and scale 2 there are
    // 200 x 200 = 40000 pixels.
    shift("square", 40000, 40);  // every pixel, as far as the tolerance goes
    // Four pixels, the number allowed, changed by as much as the channel can move.
    shift("dot", 4, 255);        // one pixel in 10 000 as far as it gets
    std::string square = contents(images / "square@2x.png"), dot = contents(images / "dot@2x.png");

    auto check = run(true);
    EXPECT_EQ(check.exitCode, 0) << check.err;
    auto write = run(false);
    EXPECT_EQ(write.exitCode, 0) << write.err;
    // Regeneration of a bitmap within the tolerance prints nothing and leaves both files byte for
    // byte as they were.
    EXPECT_EQ(write.out, "");
    EXPECT_EQ(contents(images / "square@2x.png"), square);
    EXPECT_EQ(contents(images / "dot@2x.png"), dot);
}

TEST_F(BundleImagesTest, TheCheckFailsOnWhatTheBundleShouldNotShip) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* complaint;
        bool regenerationMends;  // otherwise a regeneration fails the same way and changes no file
    };
    const Case cases[] = {
        {"every pixel just beyond the tolerance", [&] { shift("square", 40000, 41); },
         "40000 pixels beyond the tolerance (4 allowed)", true},
        {"more pixels than allowed", [&] { shift("square", 5, 255); }, "5 pixels beyond the tolerance (4 allowed)",
         true},
        {"two bitmaps of one size swapped",
         [&] {
             // The swap goes through a temporary name so that neither file is lost. Both bitmaps
             // are 200 x 200, so only their content shows the swap.
             fs::rename(images / "square@2x.png", images / "x");
             fs::rename(images / "dot@2x.png", images / "square@2x.png");
             fs::rename(images / "x", images / "dot@2x.png");
         },
         "dot@2x.png has ", true},
        {"a missing bitmap", [&] { fs::remove(images / "dot@2x.png"); }, "dot@2x.png is missing", true},
        {"an unreadable bitmap", [&] { std::ofstream(images / "dot@2x.png") << "not a picture"; },
         "dot@2x.png is missing or unreadable", true},
        {"a bitmap of another size",
         [&] { writePng(images / "dot@2x.png", *ui::Image::solid({5, 5}, 0xFF3366CC)); },
         "dot@2x.png is 5 x 5 pixels, not the 200 x 200", true},
        {"a bitmap whose source was removed", [&] { fs::remove(sources / "dot.svg"); },
         "dot@2x.png has no source", false},
        {"a bitmap whose source was renamed", [&] { fs::rename(sources / "dot.svg", sources / "spot.svg"); },
         "dot@2x.png has no source", false},
        {"an SVG among the bitmaps", [&] { fs::copy_file(sources / "dot.svg", images / "dot.svg"); },
         "dot.svg belongs in", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeBundle();
        c.spoil();
        // A snapshot of every bundle file's bytes, used to prove that a failing regeneration
        // writes nothing.
        auto before = bundle();

        auto check = run(true);
        EXPECT_EQ(check.exitCode, 1);
        EXPECT_NE(check.err.find(c.complaint), std::string::npos) << check.err;

        auto write = run(false);
        // Bitmap faults are cured by regenerating, after which the check passes. Source faults
        // make regeneration fail with the same complaint and leave every file as it was.
        if (c.regenerationMends) {
            EXPECT_EQ(write.exitCode, 0) << write.err;
            EXPECT_EQ(run(true).exitCode, 0);
        } else {
            EXPECT_EQ(write.exitCode, 1);
            EXPECT_NE(write.err.find(c.complaint), std::string::npos) << write.err;
            for (const auto& [name, bytes] : before)
                EXPECT_TRUE(fs::exists(images / name) && contents(images / name) == bytes) << name << " was changed";
        }
    }
}

}  // namespace
