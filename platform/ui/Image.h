#pragma once
#include "platform/ui/Geometry.h"
#include "platform/ui/ImagePlace.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// A decoded bitmap (premultiplied ARGB32, Cairo's layout) with a size in points.
class Image {
public:
    // A named image of the bundle: <resources>/images/<name>.svg or .png (also "name.jpg" as given);
    // nullptr when there is none. Cached by name.
    static std::shared_ptr<Image> named(const std::string& name);
    // A picture whose format has no smaller decode (PNG) is refused above this many pixels.
    static constexpr long long decodeBudget = 16LL * 1024 * 1024;
    // What one decode may hold at once, in bytes: its pixels (4 bytes each) and, for a JPEG the
    // decoder must buffer whole (progressive, or a component a scan), every coefficient of the
    // picture, whatever the scale (JpegHeader::bufferedCoefficientBytes). Enough for the
    // largest phone camera's progressive photos (8000 x 6000 at 4:2:0: 137 MiB of them).
    static constexpr long long decodeMemoryBudget = 192LL * 1024 * 1024;

    // PNG or JPEG bytes decoded no larger than `place` needs (JPEG at a reduced scale, then
    // halved) and upright, keeping the picture's size in points; nullptr when they do not
    // decode, a PNG passes decodeBudget or a decode would pass decodeMemoryBudget. Large
    // decodes take turns (DecodeTurn), whatever the thread.
    static std::shared_ptr<Image> fromData(const std::vector<uint8_t>& data, const ImagePlace& place = {});
    // As large as the largest of several places needs.
    static std::shared_ptr<Image> fromData(const std::vector<uint8_t>& data, const std::vector<ImagePlace>& places);
    static std::shared_ptr<Image> fromFile(const std::string& path, const ImagePlace& place = {});
    // A solid image (placeholders, tests).
    static std::shared_ptr<Image> solid(Size size, uint32_t argb);

    Image(int pixelWidth, int pixelHeight, double scale);
    Size size() const { return {pixelWidth_ / scale_, pixelHeight_ / scale_}; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    double scale() const { return scale_; }
    int stride() const { return pixelWidth_ * 4; }
    uint32_t* pixels() { return pixels_.data(); }
    const uint32_t* pixels() const { return pixels_.data(); }
    const std::string& name() const { return name_; }

    // JPEG at a quality 0...1 (TurboJPEG); empty on failure.
    std::vector<uint8_t> jpegData(double quality) const;
    std::vector<uint8_t> pngData() const;
    // Halved copies of the picture (each half the one before, none under 64 pixels a side), so
    // that a frame drawing it much smaller than it is reads a copy near the drawn size rather
    // than every pixel. Made once, before the image is shared, by whoever decodes it off the
    // main thread (the image loader); the pixels must not change afterwards. Without them the
    // picture is drawn from its own pixels.
    void makeReductions();
    // The smallest of the picture and its reductions that has at least these pixels.
    const Image& reductionFor(double pixelWidth, double pixelHeight) const;
    bool hasReductions() const { return !reductions_.empty(); }
    // Whether a picture decoded from data has the pixels `place` needs (a decode for a smaller
    // place has fewer).
    bool serves(const ImagePlace& place) const;
    // The pixels' bytes, the reductions' included.
    size_t byteCount() const;

    // Bar items draw the image in its own colours rather than tinted.
    bool renderOriginal() const { return renderOriginal_; }
    std::shared_ptr<Image> originalRendering() const;

private:
    int pixelWidth_, pixelHeight_;
    double scale_;
    std::vector<uint32_t> pixels_;
    std::vector<std::shared_ptr<const Image>> reductions_;  // largest first
    std::string name_;
    bool renderOriginal_ = false;
};

}  // namespace ui
