#include "platform/services/QrDecoder.h"

#include "platform/services/QrLibrary.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cstdint>

namespace services {

namespace {

constexpr int kMaxPasses = 8;

// Transparent pixels count as white paper, as a printed card would show them.
std::vector<uint8_t> luminance(const ui::Image& image) {
    const int w = image.pixelWidth(), h = image.pixelHeight();
    std::vector<uint8_t> lum(static_cast<size_t>(w) * static_cast<size_t>(h));
    const uint32_t* px = image.pixels();
    for (size_t i = 0; i < lum.size(); ++i) {
        uint32_t p = px[i];
        unsigned a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        unsigned y = (r * 77 + g * 150 + b * 29) >> 8;  // premultiplied, so this is over black
        lum[i] = static_cast<uint8_t>(std::min(255u, y + (255 - a)));
    }
    return lum;
}

struct Found {
    int top, bottom, left, right;
    std::string text;
    int row = 0;
};

void collect(void* context, const char* text, unsigned long length, const int corners[8]) {
    const int xs[] = {corners[0], corners[2], corners[4], corners[6]};
    const int ys[] = {corners[1], corners[3], corners[5], corners[7]};
    static_cast<std::vector<Found>*>(context)->push_back(
        {*std::min_element(ys, ys + 4), *std::max_element(ys, ys + 4), *std::min_element(xs, xs + 4),
         *std::max_element(xs, xs + 4), std::string(text, length)});
}

}  // namespace

std::vector<std::string> QrDecoder::decode(const ui::Image& image) {
    const int width = image.pixelWidth(), height = image.pixelHeight();
    if (width <= 0 || height <= 0) return {};
    const QrLibrary* reader = QrLibrary::load();
    if (!reader) return {};
    auto lum = luminance(image);

    std::vector<Found> found;
    // Finder patterns of codes close together can hide each other: each pass papers over the
    // codes it read, and the next pass looks again, until a pass finds nothing new.
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        size_t before = found.size();
        if (reader->read(lum.data(), width, height, collect, &found) != 0) break;
        for (size_t i = before; i < found.size(); ++i) {
            const Found& f = found[i];
            int margin = std::max(2, (f.right - f.left) / 20);
            int x0 = std::clamp(f.left - margin, 0, width - 1), x1 = std::clamp(f.right + margin, 0, width - 1);
            for (int y = std::max(0, f.top - margin); y <= std::min(height - 1, f.bottom + margin); ++y)
                std::fill(lum.begin() + static_cast<ptrdiff_t>(y) * width + x0,
                          lum.begin() + static_cast<ptrdiff_t>(y) * width + x1 + 1, uint8_t{255});
        }
        if (found.size() == before) break;
    }
    // Codes side by side rarely share a pixel row exactly: a code starting above the bottom of
    // its row's first code belongs to that row.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.top < b.top; });
    int row = 0, rowBottom = -1;
    for (auto& f : found) {
        if (rowBottom >= 0 && f.top > rowBottom) ++row;
        if (rowBottom < 0 || f.top > rowBottom) rowBottom = f.bottom;
        f.row = row;
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.row != b.row ? a.row < b.row : a.left < b.left; });
    std::vector<std::string> texts;
    for (auto& f : found) texts.push_back(std::move(f.text));
    return texts;
}

std::vector<std::string> QrDecoder::decodeFile(const std::filesystem::path& path) {
    auto image = ui::Image::fromFile(path.string());
    if (!image) return {};
    return decode(*image);
}

}  // namespace services
