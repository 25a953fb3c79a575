/*
 * Computes where the scan frame sits in a view's bounds and builds the two built-in animation
 * pictures pixel by pixel. Each picture is built once and shared afterwards.
 */
#include "platform/services/ScanViewStyle.h"

#include "platform/ui/Image.h"

#include <algorithm>
#include <cstdint>

namespace services {

namespace {

// The pictures' single colour: the same channels as the default cornerColor.
constexpr uint8_t kRed = 0, kGreen = 167, kBlue = 231;

uint32_t premultiplied(double alpha) {
    // Alpha is clamped to 0..1 and rounded to 0..255, and each channel is scaled by it, with alpha
    // in the top byte. For example, alpha 0.5 gives a=128, green (167*128+127)/255=84 and blue
    // 116.
    auto a = static_cast<uint32_t>(std::clamp(alpha, 0.0, 1.0) * 255 + 0.5);
    auto scale = [a](uint8_t c) { return (static_cast<uint32_t>(c) * a + 127) / 255; };
    return (a << 24) | (scale(kRed) << 16) | (scale(kGreen) << 8) | scale(kBlue);
}

}  // namespace

ui::Rect ScanViewStyle::scanFrame(const ui::Rect& bounds) const {
    double width = std::max(0.0, bounds.width() - 2 * sideOffset);
    // A ratio of zero or less falls back to square. With the defaults and 320x480 bounds at the
    // origin: width 200, height 200, centre y 196, so the frame is (60, 96, 200, 200).
    double ratio = widthToHeightRatio > 0 ? widthToHeightRatio : 1;
    double height = width / ratio;
    double centerY = bounds.midY() - centerUpOffset;
    return ui::Rect(bounds.origin.x + sideOffset, centerY - height / 2, width, height);
}

std::shared_ptr<ui::Image> ScanViewStyle::gridImage() {
    // Built on the first call and shared by every caller afterwards.
    static const auto image = [] {
        constexpr int side = 320, step = 16;
        auto img = std::make_shared<ui::Image>(side, side, 2.0);
        uint32_t* px = img->pixels();
        for (int y = 0; y < side; ++y) {
            // Faint at the top, strong where the grid's lower edge sweeps the code.
            double fade = static_cast<double>(y) / (side - 1);
            bool rowLine = y % step == 0;
            bool edge = y >= side - 4;
            for (int x = 0; x < side; ++x) {
                bool line = rowLine || x % step == 0;
                // The bottom four rows are a solid edge. Grid lines every 16 pixels fade with the
                // square of the height, and the gaps fade linearly.
                double alpha = edge ? 0.9 : line ? 0.7 * fade * fade : 0.12 * fade;
                px[y * side + x] = premultiplied(alpha);
            }
        }
        return img;
    }();
    return image;
}

std::shared_ptr<ui::Image> ScanViewStyle::lineImage() {
    static const auto image = [] {
        constexpr int width = 320, height = 8;
        auto img = std::make_shared<ui::Image>(width, height, 2.0);
        uint32_t* px = img->pixels();
        for (int y = 0; y < height; ++y) {
            double across = 1.0 - std::abs(y - (height - 1) / 2.0) / (height / 2.0);
            for (int x = 0; x < width; ++x) {
                // along falls off linearly towards the ends, and along*3 reaches 1 over the middle
                // two-thirds, so only the outer thirds fade. across peaks at 0.875 in the middle
                // rows and drops to 0.125 at the top and bottom rows.
                double along = 1.0 - std::abs(x - (width - 1) / 2.0) / (width / 2.0);
                px[y * width + x] = premultiplied(across * std::min(1.0, along * 3));
            }
        }
        return img;
    }();
    return image;
}

}  // namespace services
