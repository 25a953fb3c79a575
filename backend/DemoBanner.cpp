/*
 * Renders a banner as JPEG: a diagonal gradient from the given hue, with translucent decoration to
 * the right. A bold title and wrapped body text sit in the left two thirds. Sizes are fractions of
 * the width or height. Cairo draws into an RGB24 surface, whose pixels are then repacked at three
 * bytes each for DemoImages::jpeg.
 */
#include "backend/DemoBanner.h"

#include "backend/DemoImages.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr const char* kFont = "WenQuanYi Micro Hei";

// Sets a solid source; fmod wraps hues past 360, so 340 + 35 = 375 becomes 15.
void hsvColour(cairo_t* cr, double h, double s, double v) {
    auto c = DemoImages::hsv(std::fmod(h, 360.0), s, v);
    cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

void drawArt(cairo_t* cr, DemoBanner::Art art, double w, double h) {
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    switch (art) {
    case DemoBanner::Art::bubbles:
        for (int i = 0; i < 6; ++i) {
            // Six circles from 0.68 to 0.955 of the width, with heights spread by |sin(1.7 i)| and
            // radii cycling through 0.08, 0.12 and 0.16 of the height.
            cairo_arc(cr, w * (0.68 + 0.055 * i), h * (0.25 + 0.6 * std::fabs(std::sin(i * 1.7))), h * (0.08 + 0.04 * (i % 3)),
                      0, 2 * M_PI);
            cairo_fill(cr);
        }
        break;
    case DemoBanner::Art::stripes:
        cairo_set_line_width(cr, h * 0.09);
        for (int i = 0; i < 6; ++i) {
            double x = w * (0.62 + 0.08 * i);
            // Each stripe runs from below the bottom edge to above the top, so it crosses the
            // whole height at a slant.
            cairo_move_to(cr, x, h * 1.1);
            cairo_line_to(cr, x + h * 0.6, -h * 0.1);
            cairo_stroke(cr);
        }
        break;
    case DemoBanner::Art::confetti:
        for (int i = 0; i < 14; ++i) {
            // The multipliers 7 and 5 scatter the 14 pieces across the area. Each piece sets its
            // own colour inside save and restore, alternating white and pale yellow.
            double x = w * (0.64 + 0.025 * ((i * 7) % 13)), y = h * (0.1 + 0.06 * ((i * 5) % 14));
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, i * 0.8);
            cairo_rectangle(cr, -h * 0.03, -h * 0.015, h * 0.06, h * 0.03);
            cairo_set_source_rgba(cr, 1, 1, i % 2 ? 1 : 0.6, 0.55);
            cairo_fill(cr);
            cairo_restore(cr);
        }
        break;
    }
}

void drawText(cairo_t* cr, const std::string& text, double size, bool bold, double x, double y, double width,
              double alpha) {
    std::unique_ptr<PangoLayout, void (*)(void*)> layout(pango_cairo_create_layout(cr), g_object_unref);
    std::unique_ptr<PangoFontDescription, void (*)(PangoFontDescription*)> font(pango_font_description_new(),
                                                                                 pango_font_description_free);
    pango_font_description_set_family(font.get(), kFont);
    pango_font_description_set_weight(font.get(), bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(font.get(), size * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), font.get());
    // Pango widths are in Pango units, PANGO_SCALE per device unit.
    pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
    // Character wrapping also breaks text without spaces, such as Chinese.
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_CHAR);
    pango_layout_set_text(layout.get(), text.c_str(), -1);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout.get());
}

}  // namespace

std::string DemoBanner::jpeg(int width, int height, int hue, Art art, const std::string& title,
                             const std::string& text) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("banner size");
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), cairo_surface_destroy);
    std::unique_ptr<cairo_t, void (*)(cairo_t*)> context(cairo_create(surface.get()), cairo_destroy);
    cairo_t* cr = context.get();
    // Negative hues fold to their absolute value: -30 gives 30, and 400 gives 40.
    const double w = width, h = height, hueAngle = std::fmod(std::fabs(static_cast<double>(hue)), 360.0);

    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, w, h);
    double r0, g0, b0, r1, g1, b1;
    // Each gradient stop's colour is found by setting it as the source and reading its components
    // back.
    hsvColour(cr, hueAngle, 0.7, 0.95);
    cairo_pattern_get_rgba(cairo_get_source(cr), &r0, &g0, &b0, nullptr);
    hsvColour(cr, hueAngle + 35, 0.75, 0.68);
    cairo_pattern_get_rgba(cairo_get_source(cr), &r1, &g1, &b1, nullptr);
    cairo_pattern_add_color_stop_rgb(gradient, 0, r0, g0, b0);
    cairo_pattern_add_color_stop_rgb(gradient, 1, r1, g1, b1);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);

    drawArt(cr, art, w, h);
    const double left = w * 0.06, textWidth = w * 0.66;
    drawText(cr, title, h * 0.2, true, left, h * 0.16, textWidth, 1.0);
    drawText(cr, text, h * 0.085, false, left, h * 0.5, textWidth, 0.92);

    // Completes cairo's pending drawing, so the data pointer holds the finished pixels.
    cairo_surface_flush(surface.get());
    const unsigned char* pixels = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        // Rows are addressed by stride, which may exceed four bytes per pixel.
        const auto* row = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            // RGB24 keeps each pixel in a native-endian 32-bit word: red in bits 16 to 23, green
            // in 8 to 15, blue in 0 to 7, and the top byte unused.
            p[0] = (row[x] >> 16) & 0xFF, p[1] = (row[x] >> 8) & 0xFF, p[2] = row[x] & 0xFF;
        }
    }
    return DemoImages::jpeg(rgb, width, height);
}
