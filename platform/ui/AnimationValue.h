#pragma once
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <variant>

namespace ui {

// The value an animation moves between; interpolation works within one alternative.
using AnimationValue = std::variant<double, Point, Size, Rect, Color, AffineTransform>;

// The value at fraction t (0...1) from `from` to `to`; `to` when the alternatives differ.
AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, double t);

}  // namespace ui
