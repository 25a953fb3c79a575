#include "platform/services/QrDecoder.h"

#include "platform/ui/Image.h"

// text() answers UTF-8 rather than the older wide string.
#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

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

}  // namespace

std::vector<std::string> QrDecoder::decode(const ui::Image& image) {
    const int width = image.pixelWidth(), height = image.pixelHeight();
    if (width <= 0 || height <= 0) return {};
    auto lum = luminance(image);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);

    struct Found {
        int top, bottom, left;
        std::string text;
        int row = 0;
    };
    std::vector<Found> found;
    // Finder patterns of codes close together can hide each other: each pass papers over the
    // codes it read, and the next pass looks again, until a pass finds nothing new.
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        ZXing::ImageView view(lum.data(), width, height, ZXing::ImageFormat::Lum);
        auto results = ZXing::ReadBarcodes(view, hints);
        bool any = false;
        for (const auto& result : results) {
            if (!result.isValid()) continue;
            const auto& p = result.position();
            int top = std::min({p.topLeft().y, p.topRight().y, p.bottomLeft().y, p.bottomRight().y});
            int bottom = std::max({p.topLeft().y, p.topRight().y, p.bottomLeft().y, p.bottomRight().y});
            int left = std::min({p.topLeft().x, p.topRight().x, p.bottomLeft().x, p.bottomRight().x});
            int right = std::max({p.topLeft().x, p.topRight().x, p.bottomLeft().x, p.bottomRight().x});
            found.push_back({top, bottom, left, result.text()});
            any = true;
            int margin = std::max(2, (right - left) / 20);
            for (int y = std::max(0, top - margin); y <= std::min(height - 1, bottom + margin); ++y)
                std::fill(lum.begin() + static_cast<ptrdiff_t>(y) * width + std::max(0, left - margin),
                          lum.begin() + static_cast<ptrdiff_t>(y) * width + std::min(width - 1, right + margin) + 1,
                          uint8_t{255});
        }
        if (!any) break;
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
