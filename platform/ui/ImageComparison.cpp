/*
 * Counts, pixel by pixel, how far an actual picture strays from its reference. A pixel's
 * difference is its largest channel difference; pixels over the tolerance are tallied, and the
 * worst difference is kept with its place. The allowance comes from the actual picture's pixel
 * count alone.
 */
#include "platform/ui/ImageComparison.h"

#include "platform/ui/Image.h"

#include <algorithm>
#include <cstdlib>

namespace ui {

ImageComparison::ImageComparison(const Image& actual, const Image& reference) {
    int w = actual.pixelWidth(), h = actual.pixelHeight();
    // A 100 x 100 picture allows 10000 / 10000 = 1 differing pixel, and any picture under 10000
    // pixels allows none.
    allowed_ = static_cast<long>(w) * h / kPixelsPerDifference;
    sameSize_ = w == reference.pixelWidth() && h == reference.pixelHeight();
    if (!sameSize_) return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int d = channelDifference(actual.pixels()[y * w + x], reference.pixels()[y * w + x]);
            if (d > kChannelTolerance) ++differing_;
            if (d > worst_) worst_ = d, worstX_ = x, worstY_ = y;
        }
}

int ImageComparison::channelDifference(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return most;
}

}  // namespace ui
