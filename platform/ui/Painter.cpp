/*
 * Wraps a cairo context with the drawing calls views use: shapes, shadows, clips, images and text,
 * all in points. A Painter either shares an existing context, taking its own reference, or creates
 * one on a Surface scaled from points to pixels; the destructor releases the context in both
 * cases. Shapes are built by roundedRectPath and then filled, stroked or clipped; images go
 * through imageFrame, paintImage and drawPixels; text is handed to the shared TextEngine. Save and
 * restore pair the cairo state stack, so callers nest them.
 */
#include "platform/ui/Painter.h"

#include "platform/ui/Surface.h"
#include "platform/ui/TextEngine.h"

#include <algorithm>
#include <cmath>

namespace ui {

// The extra reference balances the cairo_destroy in the destructor, so the caller keeps its own
// reference.
Painter::Painter(cairo_t* cr) : cr_(cairo_reference(cr)) {}

Painter::Painter(Surface& surface) : cr_(cairo_create(surface.cairoSurface())) {
    // After this, one unit drawn is one point: at scale 2 a 10-point rectangle covers 20 pixels.
    cairo_scale(cr_, surface.scale(), surface.scale());
}

Painter::~Painter() { cairo_destroy(cr_); }

void Painter::save() { cairo_save(cr_); }

void Painter::restore() { cairo_restore(cr_); }

void Painter::translate(double x, double y) { cairo_translate(cr_, x, y); }

void Painter::scale(double sx, double sy) { cairo_scale(cr_, sx, sy); }

void Painter::concat(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    // A degenerate matrix would put the context in an error state for good.
    if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) return;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr_, &m);
}

void Painter::roundedRectPath(const Rect& rect, double radius) {
    double x = rect.minX(), y = rect.minY(), w = std::abs(rect.width()), h = std::abs(rect.height());
    // The radius is clamped to half the shorter side: a 40x20 rectangle asked for radius 15 gets
    // 10, making its ends full semicircles.
    double r = std::clamp(radius, 0.0, std::min(w, h) / 2);
    cairo_new_path(cr_);
    if (r <= 0) {
        cairo_rectangle(cr_, x, y, w, h);
        return;
    }
    cairo_new_sub_path(cr_);
    // Arcs run clockwise in the y-down space, from the top-right corner round to the top-left, and
    // close_path draws the straight sides.
    cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr_, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
}

void Painter::fillRect(const Rect& rect, const Color& color) { fillRoundedRect(rect, 0, color); }

void Painter::fillRoundedRect(const Rect& rect, double radius, const Color& color) {
    if (rect.isEmpty() || color.isClear()) return;
    roundedRectPath(rect, radius);
    cairo_set_source_rgba(cr_, color.red, color.green, color.blue, color.alpha);
    cairo_fill(cr_);
}

void Painter::strokeRoundedRect(const Rect& rect, double radius, double lineWidth, const Color& color) {
    if (rect.isEmpty() || lineWidth <= 0 || color.isClear()) return;
    // Example: a 10x10 rectangle with a 4-point line gives half = 2; the path is inset to 6x6 and
    // the 4-point stroke covers exactly 0 to 10, with the radius shrunk by 2 so the outer curve
    // keeps the asked radius.
    double half = std::min(lineWidth, std::min(rect.width(), rect.height())) / 2;
    roundedRectPath(rect.insetBy(half, half), radius - half);
    cairo_set_line_width(cr_, half * 2);
    cairo_set_source_rgba(cr_, color.red, color.green, color.blue, color.alpha);
    cairo_stroke(cr_);
}

void Painter::fillEllipse(const Rect& rect, const Color& color) {
    if (rect.isEmpty() || color.isClear()) return;
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_translate(cr_, rect.midX(), rect.midY());
    cairo_scale(cr_, rect.width() / 2, rect.height() / 2);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    // The unit circle was added under the scale, and the path stays after restore, so the ellipse
    // is filled without the scale leaking into later drawing.
    cairo_restore(cr_);
    cairo_set_source_rgba(cr_, color.red, color.green, color.blue, color.alpha);
    cairo_fill(cr_);
}

void Painter::strokeLine(Point from, Point to, double lineWidth, const Color& color) {
    strokePolyline({from, to}, lineWidth, color);
}

void Painter::strokePolyline(const std::vector<Point>& points, double lineWidth, const Color& color) {
    if (points.size() < 2 || lineWidth <= 0 || color.isClear()) return;
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_move_to(cr_, points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].x, points[i].y);
    cairo_set_line_width(cr_, lineWidth);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr_, color.red, color.green, color.blue, color.alpha);
    cairo_stroke(cr_);
    cairo_restore(cr_);
}

void Painter::drawShadow(const Rect& rect, double cornerRadius, const Color& color, Size offset, double blur) {
    if (rect.isEmpty() || color.isClear()) return;
    Rect r = rect.offsetBy(offset.width, offset.height);
    if (blur <= 0) {
        fillRoundedRect(r, cornerRadius, color);
        return;
    }
    // Stacked translucent rings approximate a blur: dense at the shape, fading over `blur` outwards.
    const int steps = std::clamp(static_cast<int>(std::ceil(blur * 2)), 2, 12);
    cairo_push_group(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_ADD);  // rings sum to full strength where all overlap
    for (int i = steps; i >= 1; --i) {
        double grow = blur * (i - 0.5) / steps - blur / 2;
        roundedRectPath(r.insetBy(-grow, -grow), cornerRadius + std::max(grow, 0.0));
        cairo_set_source_rgba(cr_, color.red, color.green, color.blue, 1.0 / steps);
        cairo_fill(cr_);
    }
    cairo_pop_group_to_source(cr_);
    // The shadow colour's own alpha is applied once to the summed group, not to each ring.
    cairo_paint_with_alpha(cr_, std::clamp(color.alpha, 0.0, 1.0));
}

void Painter::clipRect(const Rect& rect) { clipRoundedRect(rect, 0); }

void Painter::clipRoundedRect(const Rect& rect, double radius) {
    if (rect.isEmpty()) {
        cairo_new_path(cr_);
        // An empty rectangle clips to a zero-sized area, so everything drawn afterwards is clipped
        // out.
        cairo_rectangle(cr_, 0, 0, 0, 0);
    } else {
        roundedRectPath(rect, radius);
    }
    cairo_clip(cr_);
}

Rect Painter::imageFrame(Size s, const Rect& b, ContentMode mode) {
    double w = s.width, h = s.height;
    switch (mode) {
        case ContentMode::scaleToFill:
        case ContentMode::redraw: return b;
        case ContentMode::scaleAspectFit:
        case ContentMode::scaleAspectFill: {
            // A zero-sized image lands as an empty rectangle at the centre of the bounds.
            if (w <= 0 || h <= 0) return Rect(b.midX(), b.midY(), 0, 0);
            double fx = b.width() / w, fy = b.height() / h;
            double f = mode == ContentMode::scaleAspectFit ? std::min(fx, fy) : std::max(fx, fy);
            // Example: a 200x100 image in 100x100 bounds at the origin gets f = 0.5 under
            // aspect-fit, giving (0, 25, 100, 50); aspect-fill takes f = 1, giving (-50, 0, 200,
            // 100).
            return Rect(b.midX() - w * f / 2, b.midY() - h * f / 2, w * f, h * f);
        }
        case ContentMode::center: return Rect(b.midX() - w / 2, b.midY() - h / 2, w, h);
        case ContentMode::top: return Rect(b.midX() - w / 2, b.minY(), w, h);
        case ContentMode::bottom: return Rect(b.midX() - w / 2, b.maxY() - h, w, h);
        case ContentMode::left: return Rect(b.minX(), b.midY() - h / 2, w, h);
        case ContentMode::right: return Rect(b.maxX() - w, b.midY() - h / 2, w, h);
        case ContentMode::topLeft: return Rect(b.minX(), b.minY(), w, h);
        case ContentMode::topRight: return Rect(b.maxX() - w, b.minY(), w, h);
        case ContentMode::bottomLeft: return Rect(b.minX(), b.maxY() - h, w, h);
        case ContentMode::bottomRight: return Rect(b.maxX() - w, b.maxY() - h, w, h);
    }
    // Reached only for a mode outside the listed cases; the bounds are used as they are.
    return b;
}

void Painter::paintImage(const Image& image, const Rect& rect, ContentMode mode, const Color* tint, double alpha) {
    if (image.pixelWidth() == 0 || image.pixelHeight() == 0 || alpha <= 0) return;
    Rect frame = imageFrame(image.size(), rect, mode);
    if (frame.isEmpty()) return;
    // Much smaller than its pixels, a picture is drawn from the reduction nearest above the
    // pixels it covers: filtering all of a large photo costs many frames' time.
    double acrossX = frame.width(), acrossY = 0, downX = 0, downY = frame.height();
    cairo_user_to_device_distance(cr_, &acrossX, &acrossY);
    cairo_user_to_device_distance(cr_, &downX, &downY);
    // The frame's width and height vectors are mapped into device pixels, so scale and rotation
    // count: 100 points wide at scale 2 gives across = 200.
    double across = std::hypot(acrossX, acrossY), down = std::hypot(downX, downY);
    const Image& source = image.reductionFor(across, down);
    // Within twice the drawn size a reduced picture filters well enough bilinearly, at a
    // fraction of the cost; other pictures draw as they always have.
    bool nearSize = image.hasReductions() && source.pixelWidth() < 2 * across && source.pixelHeight() < 2 * down;
    drawPixels(source, frame, nearSize ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_GOOD, tint, alpha);
}

void Painter::drawPixels(const Image& image, const Rect& frame, cairo_filter_t filter, const Color* tint,
                         double alpha) {
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(image.pixels())), CAIRO_FORMAT_ARGB32,
        image.pixelWidth(), image.pixelHeight(), image.stride());
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    // Padding keeps scaled edges sharp instead of fading into transparent.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, filter);
    cairo_matrix_t m;
    // The pattern matrix maps points to image pixels: with 400 pixels over a 100-point frame at x
    // = 10, point 10 reads pixel 0 and point 110 reads pixel 400.
    cairo_matrix_init_scale(&m, image.pixelWidth() / frame.width(), image.pixelHeight() / frame.height());
    cairo_matrix_translate(&m, -frame.x(), -frame.y());
    cairo_pattern_set_matrix(pattern, &m);

    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, frame.x(), frame.y(), frame.width(), frame.height());
    // Clipping to the frame stops the padded edge pixels from spreading past the image.
    cairo_clip(cr_);
    if (tint) {
        cairo_set_source_rgba(cr_, tint->red, tint->green, tint->blue, tint->alpha * alpha);
        // For a tint only the image's alpha matters: the tint colour, its alpha multiplied by
        // alpha, shows through where the pixels are opaque.
        cairo_mask(cr_, pattern);
    } else {
        cairo_set_source(cr_, pattern);
        cairo_paint_with_alpha(cr_, alpha);
    }
    cairo_restore(cr_);
    // The pattern and the wrapping surface are released here; the surface did not copy the image's
    // pixels.
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(surface);
}

void Painter::drawImage(const Image& image, const Rect& rect, ContentMode mode, double alpha) {
    paintImage(image, rect, mode, nullptr, alpha);
}

void Painter::drawTemplateImage(const Image& image, const Rect& rect, ContentMode mode, const Color& tint) {
    paintImage(image, rect, mode, &tint, 1);
}

void Painter::drawText(const std::string& text, const Rect& rect, const TextStyle& style) {
    TextEngine::TextRequest request;
    request.text = text;
    request.font = style.font;
    // A negative line count is taken as 0, which means unlimited lines.
    request.numberOfLines = std::max(style.numberOfLines, 0);
    request.alignment = style.alignment;
    request.lineBreakMode = style.lineBreakMode;
    TextEngine::shared().drawInRect(cr_, request, rect, style.color);
}

void Painter::drawAttributedText(const AttributedString& text, const Rect& rect, const TextStyle& style) {
    TextEngine::TextRequest request;
    request.attributed = &text;
    request.font = style.font;
    request.numberOfLines = std::max(style.numberOfLines, 0);
    request.alignment = style.alignment;
    request.lineBreakMode = style.lineBreakMode;
    TextEngine::shared().drawInRect(cr_, request, rect, style.color);
}

void Painter::beginAlphaGroup() { cairo_push_group(cr_); }

void Painter::endAlphaGroup(double alpha) {
    cairo_pop_group_to_source(cr_);
    // The group's alpha is clamped to the 0 to 1 range before compositing.
    cairo_paint_with_alpha(cr_, std::clamp(alpha, 0.0, 1.0));
}

}  // namespace ui
