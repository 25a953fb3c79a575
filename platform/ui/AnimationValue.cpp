/*
 * Blends two animation values of the same alternative component by component with a linear mix.
 * Values of different alternatives are not blended; the result snaps from one to the other
 * instead.
 */
#include "platform/ui/AnimationValue.h"

namespace ui {

namespace {

// t is not clamped here, so t outside 0...1 extrapolates past either end.
double mix(double a, double b, double t) { return a + (b - a) * t; }

Point mix(Point a, Point b, double t) { return {mix(a.x, b.x, t), mix(a.y, b.y, t)}; }
Size mix(Size a, Size b, double t) { return {mix(a.width, b.width, t), mix(a.height, b.height, t)}; }
Rect mix(const Rect& a, const Rect& b, double t) {
    Point o = mix(a.origin, b.origin, t);
    Size s = mix(a.size, b.size, t);
    return Rect(o.x, o.y, s.width, s.height);
}
Color mix(const Color& a, const Color& b, double t) {
    return {mix(a.red, b.red, t), mix(a.green, b.green, t), mix(a.blue, b.blue, t), mix(a.alpha, b.alpha, t)};
}
AffineTransform mix(const AffineTransform& a, const AffineTransform& b, double t) {
    // Each of the six matrix entries is mixed on its own; example: tx going from 0 to 100 at t =
    // 0.25 gives 25.
    return {mix(a.a, b.a, t), mix(a.b, b.b, t), mix(a.c, b.c, t), mix(a.d, b.d, t), mix(a.tx, b.tx, t), mix(a.ty, b.ty, t)};
}

}  // namespace

AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, double t) {
    // Mismatched alternatives keep `from` until t reaches 1, then switch to `to`.
    if (from.index() != to.index()) return t < 1 ? from : to;
    return std::visit(
        [&](const auto& f) -> AnimationValue {
            using T = std::decay_t<decltype(f)>;
            // std::get cannot fail here because the check above made both indices equal.
            return mix(f, std::get<T>(to), t);
        },
        from);
}

}  // namespace ui
