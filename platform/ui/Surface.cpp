/*
 * Wraps a cairo ARGB32 image surface whose size is given in points and multiplied by a scale, and
 * reads its pixels back. The constructor turns point sizes into whole pixels. clear paints with
 * the SOURCE operator, so the colour replaces what was there instead of blending over it. pixelAt
 * and snapshot flush cairo before touching memory, so drawing still pending in cairo is included.
 * colorAt builds on pixelAt, and pngData goes through snapshot.
 */
#include "platform/ui/Surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ui {

namespace {

// Rounds up, so a partial pixel still gets room: 50.25 points at scale 2 is 100.5, giving 101
// pixels. The 1e-9 stops a product that is whole up to floating error from gaining an extra pixel.
// The result stays within 0..32767.
int pixels(double points, double scale) { return std::clamp(static_cast<int>(std::ceil(points * scale - 1e-9)), 0, 32767); }

}  // namespace

// This works because members are initialised in declaration order: size_ and scale_ are set before
// surface_ reads them. Negative sizes become 0, and a non-positive scale becomes 1.
Surface::Surface(Size size, double scale)
    : size_{std::max(size.width, 0.0), std::max(size.height, 0.0)},
      scale_(scale > 0 ? scale : 1),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels(size_.width, scale_), pixels(size_.height, scale_))) {}

Surface::~Surface() { cairo_surface_destroy(surface_); }

int Surface::pixelWidth() const { return cairo_image_surface_get_width(surface_); }

int Surface::pixelHeight() const { return cairo_image_surface_get_height(surface_); }

void Surface::clear(const Color& color) {
    cairo_t* cr = cairo_create(surface_);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
    cairo_paint(cr);
    cairo_destroy(cr);
}

uint32_t Surface::pixelAt(int px, int py) const {
    // Coordinates outside the surface read as 0, a fully transparent pixel.
    if (px < 0 || py < 0 || px >= pixelWidth() || py >= pixelHeight()) return 0;
    cairo_surface_flush(surface_);
    // Rows are stride bytes apart, which can be more than width * 4, so the row start uses the
    // stride.
    const unsigned char* row = cairo_image_surface_get_data(surface_) + static_cast<size_t>(py) * cairo_image_surface_get_stride(surface_);
    uint32_t pixel;
    std::memcpy(&pixel, row + static_cast<size_t>(px) * 4, 4);
    return pixel;
}

Color Surface::colorAt(Point p) const {
    // Points map to pixels by flooring: (1.6, 0.2) at scale 2 reads pixel (3, 0).
    uint32_t pixel = pixelAt(static_cast<int>(std::floor(p.x * scale_)), static_cast<int>(std::floor(p.y * scale_)));
    double a = (pixel >> 24) / 255.0;
    // A zero alpha returns early, before any channel is divided by it.
    if (a == 0) return Color::clear();
    // Undoes premultiplication and caps the result at 1. For example, alpha 128 with stored red 64
    // gives red 0.5.
    auto channel = [&](int shift) { return std::min(((pixel >> shift) & 0xFF) / 255.0 / a, 1.0); };
    return {channel(16), channel(8), channel(0), a};
}

bool Surface::writePNG(const std::string& path) const {
    // An empty surface reports failure without calling cairo.
    if (pixelWidth() == 0 || pixelHeight() == 0) return false;
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::vector<uint8_t> Surface::pngData() const { return snapshot()->pngData(); }

std::shared_ptr<Image> Surface::snapshot() const {
    cairo_surface_flush(surface_);
    int w = pixelWidth(), h = pixelHeight(), stride = cairo_image_surface_get_stride(surface_);
    auto image = std::make_shared<Image>(w, h, scale_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    // Copies row by row to drop the stride padding; each image row is w four-byte pixels. Nothing
    // is copied if cairo returns no data.
    for (int y = 0; y < h && data; ++y)
        std::memcpy(image->pixels() + static_cast<size_t>(y) * w, data + static_cast<size_t>(y) * stride, static_cast<size_t>(w) * 4);
    return image;
}

}  // namespace ui
