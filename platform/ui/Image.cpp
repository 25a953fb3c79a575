#include "platform/ui/Image.h"

#include "platform/base/Bundle.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

namespace ui {

namespace {

// Garbage headers can claim any size; refuse what no screen could show instead of allocating it.
constexpr int maxSide = 16384;
constexpr long long maxPixels = 64LL * 1024 * 1024;

bool saneSize(long long w, long long h) { return w > 0 && h > 0 && w <= maxSide && h <= maxSide && w * h <= maxPixels; }

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr TJPF nativeOpaque = TJPF_BGRX;
constexpr TJPF nativeAlpha = TJPF_BGRA;
#else
constexpr TJPF nativeOpaque = TJPF_XRGB;
constexpr TJPF nativeAlpha = TJPF_ARGB;
#endif

bool hasPrefix(const std::vector<uint8_t>& d, std::initializer_list<uint8_t> p) {
    return d.size() >= p.size() && std::equal(p.begin(), p.end(), d.begin());
}

// Copies a Cairo image surface of any format into a new image; nullptr on a failed surface.
std::shared_ptr<Image> imageFromSurface(cairo_surface_t* surface, double scale) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    if (!saneSize(w, h)) return nullptr;
    cairo_surface_t* argb = surface;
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
    for (int y = 0; y < h; ++y) std::memcpy(image->pixels() + static_cast<size_t>(y) * w, data + static_cast<size_t>(y) * stride, w * 4);
    if (argb != surface) cairo_surface_destroy(argb);
    return image;
}

struct ReadCursor {
    const std::vector<uint8_t>* data;
    size_t pos = 0;
};

cairo_status_t readChunk(void* closure, unsigned char* out, unsigned int length) {
    auto* c = static_cast<ReadCursor*>(closure);
    if (c->data->size() - c->pos < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, c->data->data() + c->pos, length);
    c->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::shared_ptr<Image> decodePNG(const std::vector<uint8_t>& data, double scale) {
    // The header's size is checked before Cairo allocates for it.
    if (data.size() < 24) return nullptr;
    auto be32 = [&](size_t at) {
        return (uint32_t(data[at]) << 24) | (uint32_t(data[at + 1]) << 16) | (uint32_t(data[at + 2]) << 8) | data[at + 3];
    };
    if (!saneSize(be32(16), be32(20))) return nullptr;
    ReadCursor cursor{&data};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readChunk, &cursor);
    auto image = imageFromSurface(surface, scale);
    cairo_surface_destroy(surface);
    return image;
}

std::shared_ptr<Image> decodeJPEG(const std::vector<uint8_t>& data, double scale) {
    tjhandle tj = tjInitDecompress();
    if (!tj) return nullptr;
    std::shared_ptr<Image> image;
    int w = 0, h = 0, subsamp = 0, colorspace = 0;
    auto* bytes = const_cast<unsigned char*>(data.data());
    auto size = static_cast<unsigned long>(data.size());
    if (tjDecompressHeader3(tj, bytes, size, &w, &h, &subsamp, &colorspace) == 0 && saneSize(w, h)) {
        image = std::make_shared<Image>(w, h, scale);
        // A truncated or corrupt stream is refused rather than shown half grey.
        if (tjDecompress2(tj, bytes, size, reinterpret_cast<unsigned char*>(image->pixels()), w, w * 4, h, nativeAlpha,
                          TJFLAG_STOPONWARNING) != 0)
            image.reset();
    }
    tjDestroy(tj);
    return image;
}

std::shared_ptr<Image> decodeSVG(const std::vector<uint8_t>& data, double scale) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(data.data(), data.size(), &error);
    if (!handle) {
        if (error) g_error_free(error);
        return nullptr;
    }
    gdouble w = 0, h = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) {
        gboolean hasViewBox = FALSE;
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
        if (hasViewBox) w = viewBox.width, h = viewBox.height;
    }
    std::shared_ptr<Image> image;
    int pw = static_cast<int>(std::ceil(w * scale - 1e-6)), ph = static_cast<int>(std::ceil(h * scale - 1e-6));
    if (saneSize(pw, ph)) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
        cairo_t* cr = cairo_create(surface);
        RsvgRectangle viewport{0, 0, w * scale, h * scale};
        if (rsvg_handle_render_document(handle, cr, &viewport, &error)) image = imageFromSurface(surface, scale);
        if (error) g_error_free(error);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    g_object_unref(handle);
    return image;
}

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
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
    std::string stem = path.stem().string();
    if (stem.size() > 3 && stem[stem.size() - 3] == '@' && stem.back() == 'x' && stem[stem.size() - 2] >= '1' &&
        stem[stem.size() - 2] <= '9')
        return stem[stem.size() - 2] - '0';
    return 1;
}

std::shared_ptr<Image> decodeFile(const std::filesystem::path& path) {
    std::vector<uint8_t> data = readFile(path);
    if (data.empty()) return nullptr;
    // Vector artwork is rendered at the screen's scale.
    if (lowerExtension(path) == ".svg") return decodeSVG(data, 2);
    double scale = scaleOfFile(path);
    if (hasPrefix(data, {0x89, 'P', 'N', 'G'})) return decodePNG(data, scale);
    if (hasPrefix(data, {0xFF, 0xD8, 0xFF})) return decodeJPEG(data, scale);
    return nullptr;
}

std::mutex cacheMutex;
std::map<std::string, std::shared_ptr<Image>>& cache() {
    static auto* images = new std::map<std::string, std::shared_ptr<Image>>();
    return *images;
}

}  // namespace

Image::Image(int pixelWidth, int pixelHeight, double scale)
    : pixelWidth_(std::max(pixelWidth, 0)),
      pixelHeight_(std::max(pixelHeight, 0)),
      scale_(scale > 0 ? scale : 1),
      pixels_(static_cast<size_t>(pixelWidth_) * pixelHeight_, 0) {}

std::shared_ptr<Image> Image::named(const std::string& name) {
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
        std::string key = path.string();
        {
            std::lock_guard lock(cacheMutex);
            if (auto it = cache().find(key); it != cache().end()) return it->second;
        }
        auto image = decodeFile(path);
        if (!image) continue;
        image->name_ = name;
        std::lock_guard lock(cacheMutex);
        return cache().emplace(key, image).first->second;
    }
    return nullptr;
}

std::shared_ptr<Image> Image::fromData(const std::vector<uint8_t>& data) {
    if (hasPrefix(data, {0x89, 'P', 'N', 'G'})) return decodePNG(data, 1);
    if (hasPrefix(data, {0xFF, 0xD8, 0xFF})) return decodeJPEG(data, 1);
    return nullptr;
}

std::shared_ptr<Image> Image::fromFile(const std::string& path) { return decodeFile(path); }

std::shared_ptr<Image> Image::solid(Size size, uint32_t argb) {
    int w = static_cast<int>(std::ceil(std::max(size.width, 0.0))), h = static_cast<int>(std::ceil(std::max(size.height, 0.0)));
    if (w > maxSide || h > maxSide) return nullptr;
    auto image = std::make_shared<Image>(w, h, 1);
    uint32_t a = argb >> 24;
    auto premultiply = [a](uint32_t c) { return (c * a + 127) / 255; };
    uint32_t pixel = (a << 24) | (premultiply((argb >> 16) & 0xFF) << 16) | (premultiply((argb >> 8) & 0xFF) << 8) |
                     premultiply(argb & 0xFF);
    std::fill(image->pixels_.begin(), image->pixels_.end(), pixel);
    return image;
}

namespace {

constexpr int smallestReduction = 64;

// Each pixel the mean of a 2 x 2 block (premultiplied channels average as they are); an odd
// last row or column is left out.
std::shared_ptr<Image> halved(const Image& from) {
    int w = from.pixelWidth() / 2, h = from.pixelHeight() / 2;
    auto half = std::make_shared<Image>(w, h, from.scale() / 2);
    const int stride = from.pixelWidth();
    for (int y = 0; y < h; ++y) {
        const uint32_t* top = from.pixels() + static_cast<size_t>(2 * y) * stride;
        const uint32_t* bottom = top + stride;
        uint32_t* out = half->pixels() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            uint32_t a = top[2 * x], b = top[2 * x + 1], c = bottom[2 * x], d = bottom[2 * x + 1];
            uint32_t redBlue = (a & 0x00FF00FFu) + (b & 0x00FF00FFu) + (c & 0x00FF00FFu) + (d & 0x00FF00FFu);
            uint32_t alphaGreen = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu) + ((c >> 8) & 0x00FF00FFu) +
                                  ((d >> 8) & 0x00FF00FFu);
            redBlue = ((redBlue + 0x00020002u) >> 2) & 0x00FF00FFu;
            alphaGreen = ((alphaGreen + 0x00020002u) >> 2) & 0x00FF00FFu;
            out[x] = redBlue | (alphaGreen << 8);
        }
    }
    return half;
}

}  // namespace

void Image::makeReductions() {
    reductions_.clear();
    const Image* last = this;
    while (last->pixelWidth_ / 2 >= smallestReduction && last->pixelHeight_ / 2 >= smallestReduction) {
        reductions_.push_back(halved(*last));
        last = reductions_.back().get();
    }
}

const Image& Image::reductionFor(double pixelWidth, double pixelHeight) const {
    const Image* best = this;
    for (const auto& reduction : reductions_) {
        if (reduction->pixelWidth_ < pixelWidth || reduction->pixelHeight_ < pixelHeight) break;
        best = reduction.get();
    }
    return *best;
}

size_t Image::byteCount() const {
    size_t bytes = pixels_.size() * sizeof(uint32_t);
    for (const auto& reduction : reductions_) bytes += reduction->byteCount();
    return bytes;
}

std::vector<uint8_t> Image::jpegData(double quality) const {
    if (pixelWidth_ == 0 || pixelHeight_ == 0) return {};
    tjhandle tj = tjInitCompress();
    if (!tj) return {};
    int q = std::clamp(static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100)), 1, 100);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> result;
    // Premultiplied pixels with the alpha dropped: transparent parts come out black.
    if (tjCompress2(tj, reinterpret_cast<const unsigned char*>(pixels_.data()), pixelWidth_, stride(), pixelHeight_,
                    nativeOpaque, &out, &size, TJSAMP_420, q, 0) == 0)
        result.assign(out, out + size);
    if (out) tjFree(out);
    tjDestroy(tj);
    return result;
}

std::vector<uint8_t> Image::pngData() const {
    if (pixelWidth_ == 0 || pixelHeight_ == 0) return {};
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels_.data())), CAIRO_FORMAT_ARGB32, pixelWidth_,
        pixelHeight_, stride());
    std::vector<uint8_t> out;
    if (cairo_surface_write_to_png_stream(surface, writeChunk, &out) != CAIRO_STATUS_SUCCESS) out.clear();
    cairo_surface_destroy(surface);
    return out;
}

std::shared_ptr<Image> Image::originalRendering() const {
    auto copy = std::make_shared<Image>(*this);
    copy->renderOriginal_ = true;
    return copy;
}

}  // namespace ui
