#pragma once
#include "platform/ui/Geometry.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace ui {

class Painter;

// A view's own drawing kept as pixels at the device scale, as a phone's layer keeps its
// contents: moving, turning, scaling or fading the view composites these pixels and never
// draws the view again. The pixels cover what the drawing inked, inside or outside the bounds.
class ContentPicture {
public:
    // Runs `draw` (in bounds coordinates) for a view whose bounds map to the device by
    // `toDevice`. A plain translation at the device scale keeps its part-pixel phase, so that
    // compositing at rest lands each pixel exactly where drawing would have put it; any other
    // transform draws at the device scale, unturned.
    static std::unique_ptr<ContentPicture> record(const std::function<void(Painter&)>& draw, const Rect& bounds,
                                                  double scale, const cairo_matrix_t& toDevice);
    ~ContentPicture();
    ContentPicture(const ContentPicture&) = delete;
    ContentPicture& operator=(const ContentPicture&) = delete;

    // Drawn for these bounds at this scale.
    bool matches(const Rect& bounds, double scale) const { return bounds == bounds_ && scale == scale_; }
    bool isEmpty() const { return image_ == nullptr; }
    // Unique to this drawing among all pictures of the process.
    uint64_t serial() const { return serial_; }
    // Composited under `toDevice`, each pixel lands exactly where drawing would have put it.
    bool fitsGrid(const cairo_matrix_t& toDevice) const;
    // What the drawing inked, in bounds coordinates (empty when nothing).
    Rect extent() const;
    size_t byteSize() const;
    // Paints the pixels under cr's current transform (bounds coordinates to device).
    void composite(cairo_t* cr, double alpha = 1) const;

private:
    ContentPicture(const Rect& bounds, double scale);

    Rect bounds_;
    double scale_;
    double phaseX_ = 0, phaseY_ = 0;  // device offset of the bounds origin's pixel grid
    int originX_ = 0, originY_ = 0;   // first pixel, in the recording's device pixels
    bool onGrid_ = false;
    uint64_t serial_;
    cairo_surface_t* image_ = nullptr;
};

}  // namespace ui
