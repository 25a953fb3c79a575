/*
 * Draws one fixed frame with Cairo and Pango into an offscreen ARGB32 image, in points scaled to
 * pixels, then reads back a sparse sample of bytes as its result.
 */
#include "sim/BareCairoFrame.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>

namespace {

// A fresh layout and font description per call, both freed before return.
void text(cairo_t* cr, const char* utf8, double x, double y, double size, double r, double g, double b) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, "WenQuanYi Micro Hei");
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, utf8, -1);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
}

}  // namespace

unsigned long BareCairoFrame::render(ui::Size points, double scale) {
    // Pixel size is the point size times scale, rounded; e.g. 375 by 667 at scale 2 gives 750 by
    // 1334.
    const int w = static_cast<int>(std::lround(points.width * scale));
    const int h = static_cast<int>(std::lround(points.height * scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);

    const double W = points.width, H = points.height;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 141 / 255.0, 206 / 255.0);
    cairo_rectangle(cr, W / 2 - 55, 124 - 64.5, 110, 129);
    cairo_fill(cr);
    // With W 375 and H 667 the panel starts at y 225 and is about 186.75 high, so the button below
    // starts near y 365.1 and is about 46.7 high.
    const double panelY = W / 3 + 100, panelW = W - 40, panelH = H / 4 + 20;
    cairo_set_source_rgb(cr, 1, 85 / 255.0, 60 / 255.0);
    cairo_rectangle(cr, 20, panelY + 35, panelW, 2);
    cairo_rectangle(cr, 20, panelY + 90, panelW, 2);
    cairo_fill(cr);
    text(cr, "手机号", 60, panelY + 8, 14, 0.7, 0.7, 0.7);
    text(cr, "密码", 60, panelY + 63, 14, 0.7, 0.7, 0.7);
    cairo_set_source_rgb(cr, 1, 85 / 255.0, 60 / 255.0);
    cairo_new_path(cr);
    const double by = panelY + panelH * 3 / 4, bh = panelH / 4, r = 5;
    // Four quarter arcs of radius 5, clockwise in Cairo's downward y, trace the button's rounded
    // outline.
    cairo_arc(cr, 20 + panelW - r, by + r, r, -M_PI / 2, 0);
    cairo_arc(cr, 20 + panelW - r, by + bh - r, r, 0, M_PI / 2);
    cairo_arc(cr, 20 + r, by + bh - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, 20 + r, by + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
    text(cr, "登录", W / 2 - 15, by + bh / 2 - 9, 15, 1, 1, 1);

    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned long sum = 0;
    // Every seventh row contributes the first byte of the pixel at column y mod w; e.g. row 7
    // reads column 7.
    for (int y = 0; y < h; y += 7) sum += data[y * stride + (y % w) * 4];
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return sum;
}
