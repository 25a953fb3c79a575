/*
 * Computes where a property animation stands at a given clock time. totalDuration folds the
 * reversing and the repeat count into one span, progress maps elapsed time onto a 0...1 fraction
 * and applies the curve, and valueAt hands that fraction to interpolate.
 */
#include "platform/ui/Animation.h"

#include <cmath>

namespace ui {

double Animation::totalDuration() const {
    double cycle = std::max(0.0, duration) * (autoreverses ? 2 : 1);
    double repeats = repeatCount > 0 ? repeatCount : 1;
    // Without this guard, infinite repeats of a zero-length cycle would multiply infinity by 0 and
    // give NaN.
    if (std::isinf(repeats)) return cycle > 0 ? std::numeric_limits<double>::infinity() : 0;
    // Example: duration 0.3 with autoreverses gives a 0.6 cycle, and repeatCount 2.5 makes the
    // total 1.5.
    return cycle * repeats;
}

bool Animation::isFinished(double now) const { return now >= beginTime + totalDuration(); }

double Animation::progress(double now) const {
    double t = now - beginTime;
    // A non-positive duration jumps straight to the end (or back to 0 when reversing), and this
    // early return skips the curve.
    if (t <= 0 || duration <= 0) return t <= 0 ? 0 : (autoreverses ? 0 : 1);
    double total = totalDuration();
    double f;
    if (t >= total) {
        // Where the last cycle ends: back at the start when reversing, else at the end
        // (a fractional repeat count stops part way).
        double repeats = repeatCount > 0 ? repeatCount : 1;
        double frac = repeats - std::floor(repeats);
        if (autoreverses) {
            // Example: with reversing, 2.25 repeats stops halfway up the forward leg at 0.5, and
            // 2.5 stops at the peak, 1.
            f = frac == 0 ? 0 : (frac <= 0.5 ? frac * 2 : 2 - frac * 2);
        } else {
            f = frac == 0 ? 1 : frac;
        }
    } else {
        double cycle = duration * (autoreverses ? 2 : 1);
        double pos = std::fmod(t, cycle);
        // Example: duration 1 with reversing at t = 1.5 gives pos 1.5 on the way back, so f = 2 -
        // 1.5 = 0.5.
        f = pos < duration ? pos / duration : 2 - pos / duration;
    }
    return applyCurve(curve, f);
}

std::optional<AnimationValue> Animation::valueAt(double now) const {
    if (!fromValue || !toValue) return std::nullopt;
    return interpolate(*fromValue, *toValue, progress(now));
}

}  // namespace ui
