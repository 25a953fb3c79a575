/*
 * Decodes PNG, JPEG and SVG bytes into 32-bit premultiplied images with alpha in the high byte,
 * and encodes them back to JPEG or PNG. A bitmap decode first works out from its places the fewest
 * pixels it needs, and refuses headers past the size limits. A decode holding many bytes waits its
 * turn through DecodeTurn, and the result is then halved and filtered down to the need.
 * Image::named searches bundle candidates and caches each decoded picture by path. Reductions are
 * a chain of halved copies kept on an image.
 */
#include "platform/ui/Image.h"

#include "platform/base/Bundle.h"
#include "platform/base/Log.h"
#include "platform/ui/DecodeTurn.h"
#include "platform/ui/JpegDecoder.h"
#include "platform/ui/RsvgLibrary.h"
#include "platform/ui/Screen.h"

#include <cairo.h>
#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <span>
#include <string_view>

namespace ui {

namespace {

// Garbage headers can claim any size; refuse what no screen could show instead of allocating it.
constexpr int maxSide = 16384;
constexpr long long maxPixels = 64LL * 1024 * 1024;

// Positive sides up to maxSide each and an area up to maxPixels: 16384 x 4096 passes, and 16384 x
// 16384 fails on area.
bool saneSize(long long w, long long h) { return w > 0 && h > 0 && w <= maxSide && h <= maxSide && w * h <= maxPixels; }

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// A pixel word with alpha high lies in memory on little-endian machines as blue, green, red, then
// the alpha slot, which this format ignores.
constexpr TJPF nativeOpaque = TJPF_BGRX;
#else
constexpr TJPF nativeOpaque = TJPF_XRGB;
#endif

bool hasPrefix(const std::vector<uint8_t>& d, std::initializer_list<uint8_t> p) {
    return d.size() >= p.size() && std::equal(p.begin(), p.end(), d.begin());
}

// Copies a Cairo image surface of any format into a new image; nullptr on a failed surface.
std::shared_ptr<Image> imageFromSurface(cairo_surface_t* surface, double scale) {
    // A failed or over-large surface gives nullptr before any image is allocated.
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    if (!saneSize(w, h)) return nullptr;
    cairo_surface_t* argb = surface;
    // Other formats are painted with SOURCE onto a new ARGB32 surface, so the copy below always
    // reads four-byte pixels; the temporary is destroyed afterwards.
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    cairo_surface_flush(argb);
    auto image = std::make_shared<Image>(w, h, scale);
    const unsigned char* data = cairo_image_surface_get_data(argb);
    int stride = cairo_image_surface_get_stride(argb);
    // Copied row by row because Cairo's stride can be wider than w * 4, while image rows are
    // packed w pixels apart.
    for (int y = 0; y < h; ++y) std::memcpy(image->pixels() + static_cast<size_t>(y) * w, data + static_cast<size_t>(y) * stride, w * 4);
    if (argb != surface) cairo_surface_destroy(argb);
    return image;
}

cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    // Appends every chunk and never reports failure, so the whole stream ends up in the vector.
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Each pixel the mean of a 2 x 2 block (premultiplied channels average as they are); an odd
// last row or column is left out.
std::shared_ptr<Image> halved(const Image& from) {
    // An odd side loses its last row or column, so 5 x 3 becomes 2 x 1; the scale halves with the
    // pixels.
    int w = from.pixelWidth() / 2, h = from.pixelHeight() / 2;
    auto half = std::make_shared<Image>(w, h, from.scale() / 2);
    const int stride = from.pixelWidth();
    for (int y = 0; y < h; ++y) {
        const uint32_t* top = from.pixels() + static_cast<size_t>(2 * y) * stride;
        const uint32_t* bottom = top + stride;
        uint32_t* out = half->pixels() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            uint32_t a = top[2 * x], b = top[2 * x + 1], c = bottom[2 * x], d = bottom[2 * x + 1];
            // Red and blue sit in separate 16-bit lanes, as do alpha and green after the shift by
            // 8, so four 8-bit values (at most 1020) add without spilling into the next lane.
            uint32_t redBlue = (a & 0x00FF00FFu) + (b & 0x00FF00FFu) + (c & 0x00FF00FFu) + (d & 0x00FF00FFu);
            uint32_t alphaGreen = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu) + ((c >> 8) & 0x00FF00FFu) +
                                  ((d >> 8) & 0x00FF00FFu);
            // Adding 2 per lane and shifting by 2 rounds the mean: red 10, 11, 12, 13 sums to 46,
            // plus 2 is 48, giving 12. The mask drops bits shifted in from the lane above.
            redBlue = ((redBlue + 0x00020002u) >> 2) & 0x00FF00FFu;
            alphaGreen = ((alphaGreen + 0x00020002u) >> 2) & 0x00FF00FFu;
            out[x] = redBlue | (alphaGreen << 8);
        }
    }
    return half;
}

struct Pixels {
    long long width = 0, height = 0;
};

// What a picture of w x h pixels needs for a place: the same aspect, never larger.
Pixels neededFor(long long w, long long h, const ImagePlace& place) {
    // A zero or negative size comes back unchanged.
    if (w <= 0 || h <= 0) return {w, h};
    Size pixels = place.pixels;
    bool fill = place.fill;
    // A place with no size allows up to three screens' worth of pixels each way, fitted inside.
    if (pixels.width <= 0 || pixels.height <= 0) {
        const Screen& screen = Screen::main();
        pixels = {screen.size().width * screen.scale() * 3, screen.size().height * screen.scale() * 3};
        fill = false;
    }
    double across = pixels.width / static_cast<double>(w), down = pixels.height / static_cast<double>(h);
    // Fit takes the smaller ratio and fill the larger, and neither ever enlarges. Into 400 x 400,
    // a 4000 x 3000 picture fits as 400 x 300 and fills as 534 x 400, while 200 x 100 stays 200 x
    // 100.
    double factor = std::min(1.0, fill ? std::max(across, down) : std::min(across, down));
    // Rounds up, never below one pixel; the 1e-9 keeps a product a hair over a whole number, from
    // floating error, at that number.
    auto side = [factor](long long n) { return std::max(1LL, static_cast<long long>(std::ceil(n * factor - 1e-9))); };
    return {side(w), side(h)};
}

Pixels neededFor(long long w, long long h, std::span<const ImagePlace> places) {
    // Takes the largest width and the largest height over all places, which may come from
    // different places; an empty list asks for 1 x 1.
    Pixels most{1, 1};
    for (const auto& place : places) {
        Pixels need = neededFor(w, h, place);
        most = {std::max(most.width, need.width), std::max(most.height, need.height)};
    }
    return most;
}

// Halved while the half still has what the place needs, then filtered down to just that.
std::shared_ptr<Image> shrunk(std::shared_ptr<Image> image, Pixels need) {
    while (image->pixelWidth() / 2 >= need.width && image->pixelHeight() / 2 >= need.height) image = halved(*image);
    // After the halving loop, a 4000 x 3000 picture needing 400 x 300 is at 500 x 375, since one
    // more half (250 x 187) would fall short.
    int w = image->pixelWidth(), h = image->pixelHeight();
    // Within one pixel of the need on both sides, the halved image is kept; otherwise 500 x 375 is
    // filtered to exactly 400 x 300.
    if (w <= need.width + 1 && h <= need.height + 1) return image;
    int nw = static_cast<int>(need.width), nh = static_cast<int>(need.height);
    // The scale follows the width ratio: scale 1 halved three times is 0.125, and at 400 of 500
    // pixels it becomes 0.1.
    auto exact = std::make_shared<Image>(nw, nh, image->scale() * nw / w);
    // Both surfaces wrap the images' own buffers, so painting writes straight into exact and
    // destroying the surfaces frees no pixels.
    cairo_surface_t* from = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image->pixels()),
                                                                CAIRO_FORMAT_ARGB32, w, h, image->stride());
    cairo_surface_t* to = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(exact->pixels()),
                                                              CAIRO_FORMAT_ARGB32, nw, nh, exact->stride());
    cairo_t* cr = cairo_create(to);
    // The context's scale maps w x h onto nw x nh; SOURCE replaces the zeroed destination instead
    // of blending over it.
    cairo_scale(cr, static_cast<double>(nw) / w, static_cast<double>(nh) / h);
    cairo_set_source_surface(cr, from, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);  // no dark rim
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(to);
    cairo_surface_destroy(from);
    return exact;
}

std::shared_ptr<Image> decodePNG(const std::vector<uint8_t>& data, double scale, std::span<const ImagePlace> places) {
    // A file cut short after its pixels would otherwise pass: its end chunk must be there.
    std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    if (bytes.rfind("IEND") == std::string_view::npos) return nullptr;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    // Only the header is read here.
    if (!png_image_begin_read_from_memory(&png, data.data(), data.size())) return nullptr;
    long long w = png.width, h = png.height;
    // No smaller decode: refused before anything is allocated for it.
    if (!saneSize(w, h) || w * h > Image::decodeBudget) {
        png_image_free(&png);
        return nullptr;
    }
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // This layout gives words with alpha in the high byte, as the premultiply loop below reads
    // them.
    png.format = PNG_FORMAT_BGRA;
#else
    png.format = PNG_FORMAT_ARGB;
#endif
    // Only more than largeBytes waits: 2048 x 2048 is exactly 16 MiB and goes straight on, while
    // 2049 x 2048 waits. The turn is held until the function returns, through the shrink.
    DecodeTurn turn(w * h * 4);
    auto image = std::make_shared<Image>(static_cast<int>(w), static_cast<int>(h), scale);
    // Decoded straight into the picture's own buffer.
    if (!png_image_finish_read(&png, nullptr, image->pixels(), image->stride(), nullptr)) {
        png_image_free(&png);
        return nullptr;
    }
    uint32_t* pixel = image->pixels();
    for (size_t i = 0, n = static_cast<size_t>(w * h); i < n; ++i) {
        // Colours are premultiplied by alpha in place; opaque pixels are skipped.
        uint32_t p = pixel[i], a = p >> 24;
        if (a == 255) continue;
        auto times = [a](uint32_t c) {
            // Rounded a * c / 255 without division: a 128 and c 255 give t 32768, then (128 +
            // 32768) >> 8 is 128.
            uint32_t t = a * c + 0x80;
            return ((t >> 8) + t) >> 8;
        };
        pixel[i] = (a << 24) | (times((p >> 16) & 0xFF) << 16) | (times((p >> 8) & 0xFF) << 8) | times(p & 0xFF);
    }
    return shrunk(std::move(image), neededFor(w, h, places));
}

std::shared_ptr<Image> decodeJPEG(const std::vector<uint8_t>& data, double scale, std::span<const ImagePlace> places) {
    JpegDecoder jpeg(data);
    // An unreadable stream or a header over the size limits gives nullptr before any pixel memory
    // is taken.
    if (!jpeg.readable() || !saneSize(jpeg.header().width(), jpeg.header().height())) return nullptr;
    // The places are matched against the picture as it is seen, turned upright.
    Pixels upright = neededFor(jpeg.header().uprightWidth(), jpeg.header().uprightHeight(), places);
    // The decoder turns the upright need into need, and scaledFor picks the size actually decoded
    // from it.
    JpegDecoder::Pixels need = jpeg.stored({upright.width, upright.height});
    JpegDecoder::Pixels scaled = jpeg.scaledFor(need);
    // Memory held counts four bytes a pixel plus the coefficient bytes the header reports; either
    // budget exceeded gives nullptr.
    const long long pixels = scaled.width * scaled.height, held = pixels * 4 + jpeg.header().bufferedCoefficientBytes();
    if (pixels > Image::decodeBudget || held > Image::decodeMemoryBudget) return nullptr;
    DecodeTurn turn(held);
    auto image = jpeg.decode(scaled, scale);
    if (!image) return nullptr;
    // The pixels are shrunk to need first and turned upright by the decoder after.
    return jpeg.upright(shrunk(std::move(image), {need.width, need.height}));
}

// Without librsvg on the machine an SVG does not decode, as a file it cannot read.
std::shared_ptr<Image> decodeSVG(const std::vector<uint8_t>& data, double scale) {
    std::string openError;
    // When the library cannot be loaded, the reason is logged only the first time in the process,
    // and every SVG gives nullptr.
    const RsvgLibrary* rsvg = RsvgLibrary::load(openError);
    if (!rsvg) {
        static std::once_flag told;
        std::call_once(told, [&openError] { base::Log::write("SVG pictures do not decode: " + openError); });
        return nullptr;
    }
    GError* error = nullptr;
    RsvgHandle* handle = rsvg->handle_new_from_data(data.data(), data.size(), &error);
    if (!handle) {
        // error is freed only when the parser set it.
        if (error) g_error_free(error);
        return nullptr;
    }
    gdouble w = 0, h = 0;
    // With no size in pixels, the viewBox's width and height are used. With neither, w and h stay
    // 0 and the size check rejects the picture.
    if (!rsvg->handle_get_intrinsic_size_in_pixels(handle, &w, &h)) {
        gboolean hasViewBox = FALSE;
        RsvgRectangle viewBox{};
        rsvg->handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
        if (hasViewBox) w = viewBox.width, h = viewBox.height;
    }
    std::shared_ptr<Image> image;
    // Sides round up, less 1e-6, so 50 points at scale 2 give exactly 100 rather than 101 from
    // floating error.
    int pw = static_cast<int>(std::ceil(w * scale - 1e-6)), ph = static_cast<int>(std::ceil(h * scale - 1e-6));
    if (saneSize(pw, ph)) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
        cairo_t* cr = cairo_create(surface);
        RsvgRectangle viewport{0, 0, w * scale, h * scale};
        // A failed render leaves image null; the handle, context and surface are released either
        // way.
        if (rsvg->handle_render_document(handle, cr, &viewport, &error)) image = imageFromSurface(surface, scale);
        if (error) g_error_free(error);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    g_object_unref(handle);
    return image;
}

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file gives an empty vector, which decodeFile treats as no picture.
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string lowerExtension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// "name@2x.png" is drawn at two pixels a point.
double scaleOfFile(const std::filesystem::path& path) {
    // Only one digit from 1 to 9 counts: icon@3x gives 3, while icon@10x and icon@x give 1.
    std::string stem = path.stem().string();
    if (stem.size() > 3 && stem[stem.size() - 3] == '@' && stem.back() == 'x' && stem[stem.size() - 2] >= '1' &&
        stem[stem.size() - 2] <= '9')
        return stem[stem.size() - 2] - '0';
    return 1;
}

std::shared_ptr<Image> decodeBitmap(const std::vector<uint8_t>& data, double scale, std::span<const ImagePlace> places) {
    // The format is chosen by the leading bytes, not the name; anything else, SVG data included,
    // gives nullptr.
    if (hasPrefix(data, {0x89, 'P', 'N', 'G'})) return decodePNG(data, scale, places);
    if (hasPrefix(data, {0xFF, 0xD8, 0xFF})) return decodeJPEG(data, scale, places);
    return nullptr;
}

std::shared_ptr<Image> decodeFile(const std::filesystem::path& path, const ImagePlace& place) {
    std::vector<uint8_t> data = readFile(path);
    if (data.empty()) return nullptr;
    // Vector artwork is rendered at the screen's scale.
    if (lowerExtension(path) == ".svg") return decodeSVG(data, 2);
    // A bitmap keeps the scale its file name gives.
    return decodeBitmap(data, scaleOfFile(path), std::span<const ImagePlace>(&place, 1));
}

std::mutex cacheMutex;
std::map<std::string, std::shared_ptr<Image>>& cache() {
    // Allocated once and never deleted, so cached images live until the process ends; only
    // Image::named uses it, under cacheMutex.
    static auto* images = new std::map<std::string, std::shared_ptr<Image>>();
    return *images;
}

}  // namespace

// Negative sides become 0, a scale of 0 or less becomes 1, and every pixel starts at 0, fully
// transparent.
Image::Image(int pixelWidth, int pixelHeight, double scale)
    : pixelWidth_(std::max(pixelWidth, 0)),
      pixelHeight_(std::max(pixelHeight, 0)),
      scale_(scale > 0 ? scale : 1),
      pixels_(static_cast<size_t>(pixelWidth_) * pixelHeight_, 0) {}

std::shared_ptr<Image> Image::named(const std::string& name) {
    // Empty and absolute names, and any name with a .. part, give nullptr.
    if (name.empty() || name.front() == '/') return nullptr;
    std::filesystem::path relative(name);
    for (const auto& part : relative)
        if (part == "..") return nullptr;  // stay inside the bundle
    std::filesystem::path dir = base::Bundle::main().resourcePath() / "images";
    std::vector<std::filesystem::path> candidates;
    std::string ext = lowerExtension(relative);
    if (ext == ".svg" || ext == ".png" || ext == ".jpg" || ext == ".jpeg") candidates.push_back(dir / relative);
    for (const char* suffix : {".svg", "@2x.png", ".png", ".jpg"}) candidates.push_back(dir / (name + suffix));

    std::error_code ec;
    for (const auto& path : candidates) {
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        // Keyed by full path, so logo and logo.svg reaching the same file share one decode.
        std::string key = path.string();
        {
            std::lock_guard lock(cacheMutex);
            if (auto it = cache().find(key); it != cache().end()) return it->second;
        }
        // A file that fails to decode passes to the next candidate; the default place allows up to
        // three screens' worth.
        auto image = decodeFile(path, ImagePlace{});
        if (!image) continue;
        image->name_ = name;
        // If two threads decode one path at once, emplace keeps the first entry and both return
        // it.
        std::lock_guard lock(cacheMutex);
        return cache().emplace(key, image).first->second;
    }
    return nullptr;
}

std::shared_ptr<Image> Image::fromData(const std::vector<uint8_t>& data, const ImagePlace& place) {
    // Data always decodes at scale 1, and only as PNG or JPEG.
    return decodeBitmap(data, 1, std::span<const ImagePlace>(&place, 1));
}

std::shared_ptr<Image> Image::fromData(const std::vector<uint8_t>& data, const std::vector<ImagePlace>& places) {
    // With several places, the pixels kept cover the largest need among them.
    return decodeBitmap(data, 1, places);
}

std::shared_ptr<Image> Image::fromFile(const std::string& path, const ImagePlace& place) {
    return decodeFile(path, place);
}

bool Image::serves(const ImagePlace& place) const {
    // The picture's points are the pixels it was decoded from.
    Size original = size();
    Pixels need = neededFor(std::llround(original.width), std::llround(original.height), place);
    // Each side may fall short by one pixel, the same slack shrunk allows.
    return pixelWidth_ + 1 >= need.width && pixelHeight_ + 1 >= need.height;
}

std::shared_ptr<Image> Image::solid(Size size, uint32_t argb) {
    // Sides round up, so 10.2 becomes 11, and negative ones become 0; a side over maxSide gives
    // nullptr.
    int w = static_cast<int>(std::ceil(std::max(size.width, 0.0))), h = static_cast<int>(std::ceil(std::max(size.height, 0.0)));
    if (w > maxSide || h > maxSide) return nullptr;
    auto image = std::make_shared<Image>(w, h, 1);
    uint32_t a = argb >> 24;
    // Premultiplied with rounding: alpha 128 and red 255 give (32640 + 127) / 255 = 128.
    auto premultiply = [a](uint32_t c) { return (c * a + 127) / 255; };
    uint32_t pixel = (a << 24) | (premultiply((argb >> 16) & 0xFF) << 16) | (premultiply((argb >> 8) & 0xFF) << 8) |
                     premultiply(argb & 0xFF);
    std::fill(image->pixels_.begin(), image->pixels_.end(), pixel);
    return image;
}

namespace {

constexpr int smallestReduction = 64;

}  // namespace

void Image::makeReductions() {
    reductions_.clear();
    const Image* last = this;
    // Each reduction halves the previous one until a half would fall under 64 on either side: 512
    // x 512 gets 256, 128 and 64, and anything under 128 on a side gets none.
    while (last->pixelWidth_ / 2 >= smallestReduction && last->pixelHeight_ / 2 >= smallestReduction) {
        reductions_.push_back(halved(*last));
        last = reductions_.back().get();
    }
}

const Image& Image::reductionFor(double pixelWidth, double pixelHeight) const {
    const Image* best = this;
    for (const auto& reduction : reductions_) {
        // Reductions run largest first and the walk stops at the first one smaller than asked, so
        // 512 x 512 asked for 100 x 100 gives the 128 one. A request above the image's size gives
        // the image itself.
        if (reduction->pixelWidth_ < pixelWidth || reduction->pixelHeight_ < pixelHeight) break;
        best = reduction.get();
    }
    return *best;
}

size_t Image::byteCount() const {
    size_t bytes = pixels_.size() * sizeof(uint32_t);
    // Reductions count recursively, since each may hold its own.
    for (const auto& reduction : reductions_) bytes += reduction->byteCount();
    return bytes;
}

std::vector<uint8_t> Image::jpegData(double quality) const {
    if (pixelWidth_ == 0 || pixelHeight_ == 0) return {};
    tjhandle tj = tjInitCompress();
    if (!tj) return {};
    // Quality 0 to 1 maps onto 1 to 100: 0.85 gives 85, and 0 or below gives 1.
    int q = std::clamp(static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100)), 1, 100);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> result;
    // Premultiplied pixels with the alpha dropped: transparent parts come out black.
    if (tjCompress2(tj, reinterpret_cast<const unsigned char*>(pixels_.data()), pixelWidth_, stride(), pixelHeight_,
                    nativeOpaque, &out, &size, TJSAMP_420, q, 0) == 0)
        result.assign(out, out + size);
    // The output buffer is freed whether or not compression succeeded; on failure result stays
    // empty.
    if (out) tjFree(out);
    tjDestroy(tj);
    return result;
}

std::vector<uint8_t> Image::pngData() const {
    if (pixelWidth_ == 0 || pixelHeight_ == 0) return {};
    // Wraps the image's own pixels without copying; the surface is only read.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels_.data())), CAIRO_FORMAT_ARGB32, pixelWidth_,
        pixelHeight_, stride());
    std::vector<uint8_t> out;
    // A failed write leaves no partial data; the vector is emptied.
    if (cairo_surface_write_to_png_stream(surface, writeChunk, &out) != CAIRO_STATUS_SUCCESS) out.clear();
    cairo_surface_destroy(surface);
    return out;
}

std::shared_ptr<Image> Image::originalRendering() const {
    // A full copy with the flag set, while this image keeps its own setting.
    auto copy = std::make_shared<Image>(*this);
    copy->renderOriginal_ = true;
    return copy;
}

}  // namespace ui
