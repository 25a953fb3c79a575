/*
 * Records a view's drawing once as device-scale pixels and paints those pixels back on later
 * frames. record runs the drawing onto an unbounded recording surface, measures the ink, and
 * replays only that area plus a margin into an ARGB image; the image's first pixel is kept as
 * originX_/originY_. When the recording transform is a plain translation at the device scale, its
 * fractional offset is kept as the phase. composite then copies pixels one for one whenever the
 * current transform has the same scale and phase, and otherwise samples the image through a
 * bilinear pattern.
 */
#include "platform/ui/ContentPicture.h"

#include "platform/ui/Painter.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

bool isTranslationAtScale(const cairo_matrix_t& m, double scale) {
    // The shear terms must be exactly zero, but the scales only within 1e-9, so a matrix built
    // from multiplied factors still counts as a pure translation at the device scale.
    return m.xy == 0 && m.yx == 0 && std::fabs(m.xx - scale) < 1e-9 && std::fabs(m.yy - scale) < 1e-9;
}

// Returns the fractional part in [0,1), negatives included: -0.25 gives 0.75, because floor(-0.25)
// is -1.
double phaseOf(double offset) { return offset - std::floor(offset); }

// Phases compare round the pixel: 0.9999999 and 0 are the same grid.
bool samePhase(double a, double b) {
    double d = std::fabs(a - b);
    // Example: a = 0.9999999 and b = 0 give d = 0.9999999 and 1 - d = 1e-7, which is under 1e-6,
    // so the two match.
    return std::min(d, 1 - d) < 1e-6;
}

uint64_t nextSerial() {
    // The counter starts at 1, so a recorded picture's serial is never 0.
    static uint64_t serial = 0;
    return ++serial;
}

}  // namespace

ContentPicture::ContentPicture(const Rect& bounds, double scale) : bounds_(bounds), scale_(scale), serial_(nextSerial()) {}

std::unique_ptr<ContentPicture> ContentPicture::record(const std::function<void(Painter&)>& draw, const Rect& bounds,
                                                       double scale, const cairo_matrix_t& toDevice) {
    std::unique_ptr<ContentPicture> picture(new ContentPicture(bounds, scale));
    // Only here does the phase take the view's part-pixel position; otherwise onGrid_ stays false,
    // so fitsGrid fails and composite always resamples.
    if (isTranslationAtScale(toDevice, scale)) {
        picture->phaseX_ = phaseOf(toDevice.x0);
        picture->phaseY_ = phaseOf(toDevice.y0);
        picture->onGrid_ = true;
    }
    // Recorded first: the drawing's ink decides the size of the pixels kept.
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* cr = cairo_create(recording);
    cairo_matrix_t m;
    // Adds the phase to the translation. A bounds origin at device x = 10.25 records as if it sat
    // at 0.25, so only a whole-pixel shift is left for composite.
    cairo_matrix_init(&m, scale, 0, 0, scale, picture->phaseX_, picture->phaseY_);
    cairo_set_matrix(cr, &m);
    {
        Painter painter(cr);
        draw(painter);
    }
    cairo_destroy(cr);
    double x, y, w, h;
    cairo_recording_surface_ink_extents(recording, &x, &y, &w, &h);
    if (w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h)) {
        // The measured ink leaves out part-covered edge pixels (glyph outlines, clipped pictures).
        const int margin = 2;
        // Example: ink at x = 3.4 with w = 10.2 gives x0 = 3 - 2 = 1 and x1 = ceil(13.6) + 2 = 16,
        // an image 15 pixels wide whose first column is device pixel 1.
        int x0 = static_cast<int>(std::floor(x)) - margin, y0 = static_cast<int>(std::floor(y)) - margin;
        int x1 = static_cast<int>(std::ceil(x + w)) + margin, y1 = static_cast<int>(std::ceil(y + h)) + margin;
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0);
        if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
            cairo_t* replay = cairo_create(image);
            // Offsetting the source by -x0, -y0 puts device pixel (x0, y0) at the image's top-left
            // corner.
            cairo_set_source_surface(replay, recording, -x0, -y0);
            cairo_paint(replay);
            cairo_destroy(replay);
            cairo_surface_flush(image);
            picture->image_ = image;
            picture->originX_ = x0;
            picture->originY_ = y0;
        } else {
            // With no image, the picture acts as empty: extent is empty, byteSize is 0 and
            // composite draws nothing.
            cairo_surface_destroy(image);
        }
    }
    cairo_surface_destroy(recording);
    return picture;
}

ContentPicture::~ContentPicture() {
    if (image_) cairo_surface_destroy(image_);
}

Rect ContentPicture::extent() const {
    if (!image_) return Rect();
    // Undoes the recording matrix. Example: origin 1, phase 0.25 and scale 2 give x = 0.375 in
    // bounds coordinates.
    return Rect((originX_ - phaseX_) / scale_, (originY_ - phaseY_) / scale_,
                cairo_image_surface_get_width(image_) / scale_, cairo_image_surface_get_height(image_) / scale_);
}

size_t ContentPicture::byteSize() const {
    if (!image_) return 0;
    // Stride times height, so any row padding is counted.
    return static_cast<size_t>(cairo_image_surface_get_stride(image_)) * cairo_image_surface_get_height(image_);
}

bool ContentPicture::fitsGrid(const cairo_matrix_t& m) const {
    return onGrid_ && isTranslationAtScale(m, scale_) && samePhase(phaseOf(m.x0), phaseX_) &&
           samePhase(phaseOf(m.y0), phaseY_);
}

void ContentPicture::composite(cairo_t* cr, double alpha) const {
    if (!image_ || alpha <= 0) return;
    int w = cairo_image_surface_get_width(image_), h = cairo_image_surface_get_height(image_);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Saving and restoring keeps the identity matrix, path and source set below from leaking into
    // the caller's cr.
    cairo_save(cr);
    cairo_new_path(cr);
    if (fitsGrid(m)) {
        // On the pixel grid it was drawn on: a plain copy, pixel for pixel.
        double x = std::round(m.x0 - phaseX_) + originX_, y = std::round(m.y0 - phaseY_) + originY_;
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, image_, x, y);
        cairo_rectangle(cr, x, y, w, h);
    } else {
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image_);
        cairo_matrix_t toPixels;
        // Maps bounds point p to p*scale_ + phase - origin, the image pixel it was recorded into,
        // so the image follows any rotation or scale in cr.
        cairo_matrix_init(&toPixels, scale_, 0, 0, scale_, phaseX_ - originX_, phaseY_ - originY_);
        cairo_pattern_set_matrix(pattern, &toPixels);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
        cairo_set_source(cr, pattern);
        cairo_pattern_destroy(pattern);
        Rect r = extent();
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    }
    // At full alpha the rectangle is filled directly; otherwise it becomes a clip and
    // paint_with_alpha fades the source inside it.
    if (alpha >= 1) {
        cairo_fill(cr);
    } else {
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

}  // namespace ui
