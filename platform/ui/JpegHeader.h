#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ui {

// What a JPEG's markers say before its first scan, read by us rather than by the decoder,
// which skips or hides them: the frame (size, each component's sampling, progressive or not),
// whether the first scan holds every component, the Exif orientation a phone camera stores a
// turned shot with, and Adobe's marker. Every offset and count in the file is checked against the bytes;
// a malformed Exif segment is ignored (orientation 1).
class JpegHeader {
public:
    // Nothing when the markers up to the first scan do not read as a JPEG's (the decoder
    // refuses those too).
    static std::optional<JpegHeader> read(std::span<const uint8_t> bytes);

    int width() const { return width_; }
    int height() const { return height_; }
    // Whether the decoder must keep every coefficient of the picture until its last scan: a
    // progressive frame (SOF2, 6, 10, 14), or a sequential one sent a component a scan.
    bool multiScan() const { return progressive_ || firstScanComponents_ < static_cast<int>(sampling_.size()); }
    // What the decoder holds for that: 64 coefficients of 2 bytes a block, each component's
    // blocks padded to whole MCUs, whatever the scale of the output; 0 for a single scan.
    long long bufferedCoefficientBytes() const;
    // An Adobe (APP14) segment: its CMYK is stored inverted, 255 for no ink (Photoshop's way).
    bool adobe() const { return adobe_; }
    // Exif orientation 1...8: how the stored pixels are turned (6 and 8 a quarter) or mirrored.
    int orientation() const { return orientation_; }
    // Orientations 5 to 8 swap width and height.
    bool sideways() const { return orientation_ >= 5; }
    int uprightWidth() const { return sideways() ? height_ : width_; }
    int uprightHeight() const { return sideways() ? width_ : height_; }

private:
    struct Sampling {
        int across, down;
    };

    int width_ = 0, height_ = 0;
    std::vector<Sampling> sampling_;
    bool progressive_ = false;
    int firstScanComponents_ = 0;
    int orientation_ = 1;
    bool adobe_ = false;
};

}  // namespace ui
