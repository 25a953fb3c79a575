#include "platform/ui/JpegDecoder.h"

#include "platform/ui/Image.h"

#include <turbojpeg.h>

#include <cstddef>

namespace ui {

namespace {

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr TJPF nativeAlpha = TJPF_BGRA;
#else
constexpr TJPF nativeAlpha = TJPF_ARGB;
#endif

// Ink to light, as phone decoders do: each of R, G and B is what its ink (C, M, Y) and the
// black leave of it. The decoder wrote the C, M, Y, K bytes of each pixel in its place.
void cmykToRgb(Image& image, bool inverted) {
    auto* bytes = reinterpret_cast<const uint8_t*>(image.pixels());
    uint32_t* pixel = image.pixels();
    const size_t count = static_cast<size_t>(image.pixelWidth()) * image.pixelHeight();
    for (size_t i = 0; i < count; ++i, bytes += 4) {
        unsigned c = bytes[0], m = bytes[1], y = bytes[2], k = bytes[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        auto left = [k](unsigned v) { return (v * k + 127) / 255; };
        pixel[i] = 0xFF000000u | left(c) << 16 | left(m) << 8 | left(y);
    }
}

}  // namespace

JpegDecoder::JpegDecoder(const std::vector<uint8_t>& data) : data_(data), tj_(tjInitDecompress()) {
    auto header = JpegHeader::read(data);
    int w = 0, h = 0, subsamp = 0, colorspace = 0;
    if (!tj_ || !header ||
        tjDecompressHeader3(tj_, data.data(), static_cast<unsigned long>(data.size()), &w, &h, &subsamp, &colorspace) != 0)
        return;
    if (w != header->width() || h != header->height()) return;
    header_ = header;
    cmyk_ = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
}

JpegDecoder::~JpegDecoder() {
    if (tj_) tjDestroy(tj_);
}

JpegDecoder::Pixels JpegDecoder::stored(Pixels upright) const {
    return header_->sideways() ? Pixels{upright.height, upright.width} : upright;
}

JpegDecoder::Pixels JpegDecoder::scaledFor(Pixels need) const {
    const int w = header_->width(), h = header_->height();
    int count = 0;
    tjscalingfactor* factors = tjGetScalingFactors(&count);
    Pixels best{w, h};
    for (int i = 0; factors && i < count; ++i) {
        long long fw = TJSCALED(w, factors[i]), fh = TJSCALED(h, factors[i]);
        if (fw >= need.width && fh >= need.height && fw * fh < best.width * best.height) best = {fw, fh};
    }
    return best;
}

std::shared_ptr<Image> JpegDecoder::decode(Pixels scaled, double scale) {
    const int sw = static_cast<int>(scaled.width), sh = static_cast<int>(scaled.height);
    auto image = std::make_shared<Image>(sw, sh, scale * sw / header_->width());
    // A truncated or corrupt stream is refused rather than shown half grey, and so is one of
    // more scans than any encoder writes (progressive, or a component a scan): each passes over
    // every block, and a few bytes make one, so an 8 MiB file of them would hold a decoder for
    // many minutes.
    if (tjDecompress2(tj_, data_.data(), static_cast<unsigned long>(data_.size()),
                      reinterpret_cast<unsigned char*>(image->pixels()), sw, image->stride(), sh,
                      cmyk_ ? TJPF_CMYK : nativeAlpha, TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0)
        return nullptr;
    if (cmyk_) cmykToRgb(*image, header_->adobe());
    return image;
}

std::shared_ptr<Image> JpegDecoder::upright(std::shared_ptr<Image> stored) const {
    const int orientation = header_->orientation();
    if (orientation == 1) return stored;
    const ptrdiff_t w = stored->pixelWidth(), h = stored->pixelHeight();
    // Where the upright picture's first pixel comes from in the stored one, and the steps there
    // for one pixel right and one pixel down in the upright picture.
    struct Walk {
        ptrdiff_t origin, right, down;
    };
    const Walk walks[] = {
        {0, 1, w},                          // 1 as stored
        {w - 1, -1, w},                     // 2 mirrored left to right
        {(h - 1) * w + w - 1, -1, -w},      // 3 a half turn
        {(h - 1) * w, 1, -w},               // 4 mirrored top to bottom
        {0, w, 1},                          // 5 mirrored along the main diagonal
        {(h - 1) * w, -w, 1},               // 6 stored a quarter turn anticlockwise
        {(h - 1) * w + w - 1, -w, -1},      // 7 mirrored along the other diagonal
        {w - 1, w, -1},                     // 8 stored a quarter turn clockwise
    };
    const Walk walk = walks[orientation - 1];
    const int uw = static_cast<int>(header_->sideways() ? h : w), uh = static_cast<int>(header_->sideways() ? w : h);
    auto turned = std::make_shared<Image>(uw, uh, stored->scale());
    const uint32_t* from = stored->pixels();
    uint32_t* to = turned->pixels();
    for (int y = 0; y < uh; ++y) {
        ptrdiff_t source = walk.origin + y * walk.down;
        for (int x = 0; x < uw; ++x, source += walk.right) *to++ = from[source];
    }
    return turned;
}

}  // namespace ui
