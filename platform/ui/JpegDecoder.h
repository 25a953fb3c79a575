#pragma once
#include "platform/ui/JpegHeader.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

class Image;

// One JPEG's decode with TurboJPEG, in steps, so that the caller can weigh it before any pixel
// is allocated: the header, the decoder's scale for a need, the decode in the stored
// orientation, then the pixels turned upright. The data must outlive the decoder.
class JpegDecoder {
public:
    struct Pixels {
        long long width = 0, height = 0;
    };

    explicit JpegDecoder(const std::vector<uint8_t>& data);
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // Whether our reading of the markers and the decoder's agree on a picture.
    bool readable() const { return header_.has_value(); }
    const JpegHeader& header() const { return *header_; }
    // Pixels as the picture is seen (upright) turned into pixels as it is stored, or back.
    Pixels stored(Pixels upright) const;
    // The smallest of the decoder's scales that still has `need` (stored) pixels.
    Pixels scaledFor(Pixels need) const;
    // The picture at a size scaledFor answered, in its stored orientation, CMYK made RGB;
    // nullptr when the stream is corrupt or cut short, or sent in over 500 scans.
    std::shared_ptr<Image> decode(Pixels scaled, double scale);
    // The stored pixels turned and mirrored as the orientation says.
    std::shared_ptr<Image> upright(std::shared_ptr<Image> stored) const;

private:
    const std::vector<uint8_t>& data_;
    void* tj_ = nullptr;
    std::optional<JpegHeader> header_;
    bool cmyk_ = false;
};

}  // namespace ui
