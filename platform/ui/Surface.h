#pragma once
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// An ARGB32 bitmap of a size in points at a scale (pixels per point), the target the renderer draws into.
class Surface {
public:
    explicit Surface(Size size, double scale = 2);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    Size size() const { return size_; }
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;
    cairo_surface_t* cairoSurface() const { return surface_; }

    void clear(const Color& color = Color::clear());
    // Premultiplied ARGB of the pixel (0 outside the surface).
    uint32_t pixelAt(int px, int py) const;
    // The straight (not premultiplied) colour at a point given in points.
    Color colorAt(Point p) const;
    bool writePNG(const std::string& path) const;
    std::vector<uint8_t> pngData() const;
    // A copy of the current pixels.
    std::shared_ptr<Image> snapshot() const;

private:
    Size size_;
    double scale_;
    cairo_surface_t* surface_;
};

}  // namespace ui
