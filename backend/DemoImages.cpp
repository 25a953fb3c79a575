#include "backend/DemoImages.h"

#include <png.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

struct Rgb {
    uint8_t r, g, b;
};

Rgb hsv(double h, double s, double v) {
    double c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0, 2) - 1)), m = v - c;
    double r = 0, g = 0, b = 0;
    if (h < 60) r = c, g = x;
    else if (h < 120) r = x, g = c;
    else if (h < 180) g = c, b = x;
    else if (h < 240) g = x, b = c;
    else if (h < 300) r = x, b = c;
    else r = c, b = x;
    auto to8 = [m](double u) { return static_cast<uint8_t>(std::lround((u + m) * 255)); };
    return {to8(r), to8(g), to8(b)};
}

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
    const double mid = (size - 1) / 2.0;
    std::vector<uint8_t> rgba(size * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double d = std::hypot(x - mid, y - mid);
            uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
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

std::string DemoImages::shopPictureJpeg() {
    const int width = 640, height = 400;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool band = y > height * 0.55 && y < height * 0.7;
            Rgb c = band ? Rgb{250, 250, 250} : hsv(190 + 30.0 * x / width, 0.55, 0.95 - 0.35 * y / height);
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
        }
    }
    return encodeJpeg(rgb, width, height);
}

std::string DemoImages::tileJpeg(int hue) {
    const int size = 200;
    double h = std::fmod(std::fabs(static_cast<double>(hue)), 360.0);
    std::vector<uint8_t> rgb(static_cast<size_t>(size) * size * 3);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Rgb c = hsv(h, 0.5, 0.7 + 0.3 * (x + y) / (2.0 * size));
            uint8_t* p = &rgb[(static_cast<size_t>(y) * size + x) * 3];
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
        }
    }
    return encodeJpeg(rgb, size, size);
}
