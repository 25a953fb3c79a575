#pragma once

namespace ui {

// Timing curves of view animations; keyboard notifications report curve 7 (the keyboard's own).
enum class AnimationCurve { easeInOut = 0, easeIn = 1, easeOut = 2, linear = 3 };

// Eased fraction for a linear time fraction t in 0...1.
double applyCurve(AnimationCurve curve, double t);

}  // namespace ui
