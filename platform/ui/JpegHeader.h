#pragma once
#include <cstdint>
#include <optional>
#include <span>

namespace ui {

// What a JPEG's markers say before its first scan, read by us rather than by the decoder,
// which skips them: the frame's size and the Exif orientation a phone camera stores a turned
// shot with. Every offset and count in the file is checked against the bytes; a malformed
// Exif segment is ignored (orientation 1).
class JpegHeader {
public:
    // Nothing when the markers up to the first scan do not read as a JPEG's (the decoder
    // refuses those too).
    static std::optional<JpegHeader> read(std::span<const uint8_t> bytes);

    int width() const { return width_; }
    int height() const { return height_; }
    // Exif orientation 1...8: how the stored pixels are turned (6 and 8 a quarter) or mirrored.
    int orientation() const { return orientation_; }
    // Orientations 5 to 8 swap width and height.
    bool sideways() const { return orientation_ >= 5; }
    int uprightWidth() const { return sideways() ? height_ : width_; }
    int uprightHeight() const { return sideways() ? width_ : height_; }

private:
    int width_ = 0, height_ = 0;
    int orientation_ = 1;
};

}  // namespace ui
