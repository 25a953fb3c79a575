#pragma once
#include <cstdint>

namespace ui {

class Image;

// Two pictures of the same thing held against each other with the tolerance every picture check
// of the project shares, so that a new release of the rasteriser or a font, moving anti-aliasing
// a little, is not taken for a change: a pixel differs when one of its channels is off by more
// than kChannelTolerance, and the pictures match while they have the same pixel size and no more
// than one pixel in kPixelsPerDifference differs.
class ImageComparison {
public:
    static constexpr int kChannelTolerance = 40;
    static constexpr long kPixelsPerDifference = 10000;

    ImageComparison(const Image& actual, const Image& reference);

    bool sameSize() const { return sameSize_; }
    bool matches() const { return sameSize_ && differing_ <= allowed_; }
    // Pixels beyond the tolerance, and how many of them `actual`'s size allows.
    long differing() const { return differing_; }
    long allowed() const { return allowed_; }
    // The largest channel difference (0...255) and where it is.
    int worst() const { return worst_; }
    int worstX() const { return worstX_; }
    int worstY() const { return worstY_; }

    // The largest difference of one channel between two ARGB pixels.
    static int channelDifference(uint32_t a, uint32_t b);

private:
    bool sameSize_ = false;
    long differing_ = 0, allowed_ = 0;
    int worst_ = 0, worstX_ = 0, worstY_ = 0;
};

}  // namespace ui
