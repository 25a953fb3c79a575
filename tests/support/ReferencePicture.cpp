/*
 * Takes a screen, drawn here from a view or given as an image, and shrinks it to one pixel a
 * point. It then compares the result with the committed PNG through ui::ImageComparison. A match
 * writes nothing. On a mismatch in update mode, the shrunk picture replaces the reference.
 * Otherwise the drawn picture and, for pictures of the same size, a difference picture are written
 * to the failures folder, and the assertion explains why. Every name checked is first appended to
 * the log file named by the environment, when one is set.
 */
#include "tests/support/ReferencePicture.h"
#include "tests/support/PhoneSizes.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageComparison.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// References sit in the source tree beside the tests, and failure pictures in the build tree. Both
// roots come from macros defined at compile time.
const fs::path kReferences = fs::path(MORVELA_SOURCE_DIR) / "tests" / "snapshots";
const fs::path kFailures = fs::path(MORVELA_BINARY_DIR) / "snapshot-failures";
constexpr const char* kRegenerate =
    "if the change is on purpose, run scripts/snapshots --update, look at the changed pictures and commit them";

// An empty value counts as unset, so a variable set to "" turns its mode off.
bool envSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Extracts the byte at the given bit shift as 0..255, for shifts 0, 8, 16 and 24.
int channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// One pixel a point: each scale x scale block averaged (premultiplied, as drawn).
std::shared_ptr<ui::Image> onePixelAPoint(const ui::Image& screen) {
    // The scale is rounded to a whole factor of at least 1. For example, scale 2 on a 640 x 960
    // image gives f = 2 and a 320 x 480 picture. Rows or columns left over when a side is not a
    // multiple of f are dropped by the integer division.
    int f = std::max(1, static_cast<int>(std::lround(screen.scale())));
    int w = screen.pixelWidth() / f, h = screen.pixelHeight() / f;
    auto out = std::make_shared<ui::Image>(w, h, 1);
    const uint32_t* in = screen.pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t pixel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                int sum = 0;
                for (int dy = 0; dy < f; ++dy)
                    for (int dx = 0; dx < f; ++dx) sum += channel(in[(y * f + dy) * screen.pixelWidth() + x * f + dx], shift);
                // Each of the four bytes is averaged on its own and rounded to nearest. For
                // example, samples 10, 10, 11 and 11 sum to 42, and (42 + 2) / 4 = 11.
                pixel |= static_cast<uint32_t>((sum + f * f / 2) / (f * f)) << shift;
            }
            out->pixels()[y * w + x] = pixel;
        }
    return out;
}

// Errors from creating the folders are ignored. They surface as the stream failing, and the result
// is whether the flush succeeded.
bool writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

void logProduced(const std::string& name) {
    if (!envSet("MORVELA_SNAPSHOT_LOG")) return;
    // The file is reopened in append mode on each call, so names from every test and process that
    // share it accumulate.
    std::ofstream(std::getenv("MORVELA_SNAPSHOT_LOG"), std::ios::app) << name + "\n" << std::flush;
}

// The reference faded, the pixels beyond the tolerance in red.
std::shared_ptr<ui::Image> differencePicture(const ui::Image& actual, const ui::Image& reference) {
    int w = actual.pixelWidth(), h = actual.pixelHeight();
    auto picture = std::make_shared<ui::Image>(w, h, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // This indexes both images with the actual picture's width, so the two must be the
            // same size. matches calls it only after sameSize() holds.
            uint32_t r = reference.pixels()[y * w + x];
            int d = ui::ImageComparison::channelDifference(actual.pixels()[y * w + x], r);
            uint32_t shown;
            if (d > ui::ImageComparison::kChannelTolerance) {
                // Opaque red at 128 plus the difference, capped at 255. For example, d = 40 gives
                // 168, and any d of 127 or more gives 255.
                shown = 0xFF000000u | static_cast<uint32_t>(std::min(255, 128 + d)) << 16;
            } else {
                // A third of the colour bytes' mean, added to 192, keeps every faded pixel in
                // 192..255. Black gives 192, and white gives 192 + 765 / 12 = 255.
                int grey = 192 + (channel(r, 16) + channel(r, 8) + channel(r, 0)) / 12;
                // Multiplying by 0x010101 copies the grey value into each of the three low bytes.
                shown = 0xFF000000u | static_cast<uint32_t>(grey) * 0x010101u;
            }
            picture->pixels()[y * w + x] = shown;
        }
    return picture;
}

}  // namespace

std::string ReferencePicture::sized(const std::string& name, ui::Size size) {
    return name + "-" + phoneSizeName(size);
}

::testing::AssertionResult ReferencePicture::matches(ui::View& root, const std::string& name) {
    // The screen is drawn at scale 2, which onePixelAPoint halves back to points. A null surface
    // or snapshot fails before anything is read or written.
    auto surface = ui::Renderer::render(root, 2);
    auto screen = surface ? surface->snapshot() : nullptr;
    if (!screen) return ::testing::AssertionFailure() << name << ": the screen could not be drawn";
    return matches(*screen, name);
}

::testing::AssertionResult ReferencePicture::matches(const ui::Image& screen, const std::string& name) {
    // The name is logged before comparing, so it is recorded whether the picture matches, fails or
    // is updated.
    logProduced(name);
    auto actual = onePixelAPoint(screen);
    fs::path referencePath = kReferences / (name + ".png");
    // A missing file and a file that cannot be read both leave reference null, and both are
    // reported as having no reference.
    auto reference = fs::exists(referencePath) ? ui::Image::fromFile(referencePath.string()) : nullptr;
    std::optional<ui::ImageComparison> c;
    if (reference) c.emplace(*actual, *reference);
    if (c && c->matches()) return ::testing::AssertionSuccess();

    if (envSet("MORVELA_UPDATE_SNAPSHOTS")) {
        // Any mismatch in update mode, including a missing reference or a changed size, overwrites
        // the reference with the shrunk picture.
        if (writeFile(referencePath, actual->pngData())) return ::testing::AssertionSuccess() << "updated " << referencePath;
        return ::testing::AssertionFailure() << "could not write " << referencePath;
    }

    std::ostringstream why;
    fs::path actualPath = kFailures / (name + ".png"), diffPath = kFailures / (name + "-diff.png");
    // The drawn picture is written for every kind of failure. The outcome of the write does not
    // change the result.
    writeFile(actualPath, actual->pngData());
    if (!reference) {
        why << "no reference picture " << referencePath << " (the screen as drawn: " << actualPath << ")";
    } else if (!c->sameSize()) {
        why << referencePath << " is " << reference->pixelWidth() << " x " << reference->pixelHeight()
            << " pixels, the screen " << actual->pixelWidth() << " x " << actual->pixelHeight() << " (as drawn: "
            << actualPath << ")";
    } else {
        writeFile(diffPath, differencePicture(*actual, *reference)->pngData());
        why << c->differing() << " pixels differ from " << referencePath << " (" << c->allowed() << " allowed; the largest, "
            << c->worst() << " of 255, at " << c->worstX() << "," << c->worstY() << "); as drawn: " << actualPath
            << ", difference: " << diffPath;
    }
    // Every failure message ends with the instruction for regenerating the references.
    return ::testing::AssertionFailure() << name << ": " << why.str() << ";\n" << kRegenerate;
}
