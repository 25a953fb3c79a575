/*
 * Maps a linear time fraction to an eased one with quadratic curves. Any curve value outside the
 * four named ones, such as the keyboard's 7, falls through to linear.
 */
#include "platform/ui/AnimationCurve.h"

#include <algorithm>

namespace ui {

double applyCurve(AnimationCurve curve, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
        case AnimationCurve::linear: return t;
        case AnimationCurve::easeIn: return t * t;
        case AnimationCurve::easeOut: return 1 - (1 - t) * (1 - t);
        // Example: 0.25 gives 0.125 and 0.75 gives 0.875, symmetric about the midpoint.
        case AnimationCurve::easeInOut: return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

}  // namespace ui
