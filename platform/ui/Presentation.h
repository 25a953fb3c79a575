#pragma once
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <optional>

namespace ui {

class View;

// A view's geometry and looks as they are on screen at a time: the model values with the
// running animations interpolated.
struct Presentation {
    Point center;
    Rect bounds;
    AffineTransform transform;
    double sx = 1, sy = 1, rotation = 0;
    double alpha = 1;
    std::optional<Color> background;
    // A transition without a side and without the old content fades the new one in.
    double transitionAlpha = 1;

    static Presentation of(const View& view, double now);
    // The affine transform, the rotation and the layer's scale, about the centre.
    AffineTransform fullTransform() const;
    // Maps the bounds coordinates into the superview's.
    AffineTransform toSuperview() const;
    // Off-screen culling, the same for the painter and the compositor: a view that shows nothing
    // beyond its bounds (no subviews, or clipped to them) is left out when its bounds, mapped by
    // `toArea` (turned, scaled and moved as they show), miss `area` by more than `margin`.
    static bool showsOnlyInBounds(const View& view);
    bool misses(const AffineTransform& toArea, const Rect& area, double margin) const;
};

}  // namespace ui
