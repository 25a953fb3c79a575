/*
 * Draws the demo back end's built-in pictures pixel by pixel into byte buffers and encodes them.
 * RGB buffers (3 bytes a pixel) go through encodeJpeg with libjpeg-turbo, RGBA buffers (4 bytes a
 * pixel) go through encodePng with libpng, and QR codes come from libqrencode. hsv turns a hue,
 * saturation and value into the 8-bit colours most pictures are painted with. Every buffer is
 * row-major and top down, indexed as (y * width + x) * channels. Each encoder throws
 * std::runtime_error when it fails.
 */
#include "backend/DemoImages.h"

#include <png.h>
#include <qrencode.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

// Compresses tightly packed RGB rows at quality 85 with 4:2:0 chroma subsampling; pitch 0 lets
// turbojpeg take width * 3. A non-zero return code leaves data empty, and that is turned into an
// exception only after the turbojpeg buffers are released.
std::string encodeJpeg(const std::vector<uint8_t>& rgb, int width, int height) {
    tjhandle handle = tjInitCompress();
    if (!handle) throw std::runtime_error("turbojpeg unavailable");
    unsigned char* out = nullptr;
    unsigned long size = 0;
    int rc = tjCompress2(handle, rgb.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_420, 85, 0);
    std::string data = rc == 0 ? std::string(reinterpret_cast<char*>(out), size) : std::string();
    tjFree(out);
    tjDestroy(handle);
    if (data.empty()) throw std::runtime_error("jpeg encoding failed");
    return data;
}

// libpng's write callback: the io pointer set in encodePng is the output string, so each chunk
// libpng emits is appended to it in order.
void appendPng(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

std::string encodePng(const std::vector<uint8_t>& rgba, int width, int height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("libpng unavailable");
    }
    std::string out;
    // libpng reports errors by long-jumping back here, where the structs are freed and the failure
    // becomes an exception; this has to be set before any write call.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("png encoding failed");
    }
    png_set_write_fn(png, &out, appendPng, nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * width * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

std::string DemoImages::logoPng() {
    const int size = 120;
    // The centre falls between pixels (59.5 for 120), so the ring is symmetric on both axes.
    const double mid = (size - 1) / 2.0;
    std::vector<uint8_t> rgba(size * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double d = std::hypot(x - mid, y - mid);
            uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            // Pixel-centre distances strictly between 30 and 42 form a ring 12 pixels wide;
            // everything else is accent blue, and all pixels are fully opaque.
            bool ring = d > 30 && d < 42;
            // Accent blue (0, 141, 206) background, white ring.
            p[0] = ring ? 255 : 0;
            p[1] = ring ? 255 : 141;
            p[2] = ring ? 255 : 206;
            p[3] = 255;
        }
    }
    return encodePng(rgba, size, size);
}

// A shop front: sky, sign board, striped awning, two windows and a door on a warm wall.
std::string DemoImages::shopPictureJpeg() {
    const int width = 640, height = 400;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    // Half-open band test, so adjacent bands never share a row or column.
    auto inside = [](double v, double from, double to) { return v >= from && v < to; };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            // The awning's lower edge waves between v = 0.52 and 0.54 in 16 arches across the
            // width, since |sin| repeats every 1/16 of u.
            double scallop = 0.52 + 0.02 * std::fabs(std::sin(u * 3.14159265 * 16));
            Rgb c;
            // The first matching band wins, so order matters: pavement is tested before the door,
            // whose band also reaches 0.92. The sky's saturation falls from 0.45 at the top to
            // 0.20 at v = 0.22.
            if (v < 0.22) {
                c = hsv(205, 0.45 - 0.25 * v / 0.22, 0.98);  // sky
            } else if (v >= 0.92) {
                c = Rgb{150, 150, 155};  // pavement
            } else if (inside(v, 0.28, 0.40) && inside(u, 0.12, 0.88)) {
                // Letters are vertical bars: u is cut into 20 slots, and the first 60% of each
                // slot between u = 0.24 and 0.76 is lit.
                bool letters = inside(v, 0.31, 0.37) && std::fmod(u * 20, 1.0) < 0.6 && inside(u, 0.24, 0.76);
                c = letters ? Rgb{250, 215, 120} : Rgb{30, 85, 95};  // sign board
            } else if (inside(v, 0.42, scallop)) {
                // 16 stripes across the width alternate by the integer part of u * 16.
                c = static_cast<int>(u * 16) % 2 ? Rgb{245, 236, 222} : Rgb{214, 66, 56};  // awning
            } else if (inside(v, 0.58, 0.88) && (inside(u, 0.08, 0.40) || inside(u, 0.60, 0.92))) {
                // Diagonal glints repeat wherever u * 3 + v * 2 crosses a whole number; the first
                // 8% of each period is near-white.
                double shine = std::fmod(u * 3 + v * 2, 1.0);
                c = shine < 0.08 ? Rgb{225, 238, 245} : hsv(200, 0.25, 0.55 + 0.2 * v);  // windows
            } else if (inside(v, 0.58, 0.92) && inside(u, 0.45, 0.55)) {
                // A small brass handle sits just right of the door's centre.
                c = inside(u, 0.525, 0.535) && inside(v, 0.74, 0.77) ? Rgb{230, 190, 90} : Rgb{95, 60, 40};  // door
            } else {
                c = hsv(30, 0.22, 0.93 - 0.08 * v);  // wall
            }
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
        }
    }
    return encodeJpeg(rgb, width, height);
}

std::string DemoImages::tileJpeg(int hue) {
    const int size = 200;
    // Folds any int into [0, 360) before hsv, which treats every hue from 300 up as its last
    // sector: -90 becomes 90, and 420 becomes 60.
    double h = std::fmod(std::fabs(static_cast<double>(hue)), 360.0);
    std::vector<uint8_t> rgb(static_cast<size_t>(size) * size * 3);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Brightness rises diagonally from 0.7 at the top-left to almost 1.0 at the
            // bottom-right.
            Rgb c = hsv(h, 0.5, 0.7 + 0.3 * (x + y) / (2.0 * size));
            uint8_t* p = &rgb[(static_cast<size_t>(y) * size + x) * 3];
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
        }
    }
    return encodeJpeg(rgb, size, size);
}

std::string DemoImages::qrCodesPng(const std::vector<std::string>& texts, int moduleSize) {
    constexpr int quiet = 4;  // modules of white around each code, as readers expect
    // Empty input, or a module size outside 1..64, is refused before anything is encoded.
    if (texts.empty() || moduleSize < 1 || moduleSize > 64) throw std::runtime_error("nothing to draw");
    std::vector<std::vector<uint8_t>> codes;
    std::vector<int> widths;
    for (const auto& text : texts) {
        // Version 0 lets libqrencode pick the smallest code that holds the text at error level M;
        // a null result means the text did not fit. The modules are copied out so the code can be
        // freed at once.
        QRcode* code = QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M);
        if (!code) throw std::runtime_error("the text does not fit a QR code");
        widths.push_back(code->width);
        codes.emplace_back(code->data, code->data + static_cast<size_t>(code->width) * code->width);
        QRcode_free(code);
    }
    // Codes sit side by side, each with its quiet zone, and the picture is as tall as the largest.
    // Example: two 21-module codes at size 8 each take (21 + 8) * 8 = 232 pixels, giving 464 x
    // 232.
    int side = 0, width = 0;
    for (int w : widths) {
        side = std::max(side, (w + 2 * quiet) * moduleSize);
        width += (w + 2 * quiet) * moduleSize;
    }
    const int height = side;
    // Starts all white and opaque, so only dark modules need painting, and shorter codes keep
    // white below them.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 255);
    int left = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        int w = widths[i];
        for (int my = 0; my < w; ++my) {
            for (int mx = 0; mx < w; ++mx) {
                if (!(codes[i][static_cast<size_t>(my) * w + mx] & 1)) continue;  // bit 0: a dark module
                for (int dy = 0; dy < moduleSize; ++dy) {
                    int y = (my + quiet) * moduleSize + dy;
                    for (int dx = 0; dx < moduleSize; ++dx) {
                        int x = left + (mx + quiet) * moduleSize + dx;
                        uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                        p[0] = p[1] = p[2] = 0;
                    }
                }
            }
        }
        // Advances past this code and both of its quiet zones.
        left += (w + 2 * quiet) * moduleSize;
    }
    return encodePng(rgba, width, height);
}

DemoImages::Rgb DemoImages::hsv(double h, double s, double v) {
    // HSV to RGB: c is the chroma, x the middle component and m the offset added to all three.
    // Example: hsv(205, 0.45, 0.98) gives c = 0.441, x ≈ 0.257 and m = 0.539, and the 180..240
    // sector yields (137, 203, 250).
    double c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0, 2) - 1)), m = v - c;
    double r = 0, g = 0, b = 0;
    if (h < 60) r = c, g = x;
    else if (h < 120) r = x, g = c;
    else if (h < 180) g = c, b = x;
    else if (h < 240) g = x, b = c;
    else if (h < 300) r = x, b = c;
    else r = c, b = x;
    // Rounds to the nearest byte; with s and v in 0..1, every component stays within 0..255.
    auto to8 = [m](double u) { return static_cast<uint8_t>(std::lround((u + m) * 255)); };
    return {to8(r), to8(g), to8(b)};
}

std::string DemoImages::jpeg(const std::vector<uint8_t>& rgb, int width, int height) {
    // Exposes the JPEG encoder with the same buffer layout and the same exception on failure.
    return encodeJpeg(rgb, width, height);
}
