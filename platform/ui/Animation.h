#pragma once
#include "platform/ui/AnimationCurve.h"
#include "platform/ui/AnimationValue.h"

#include <limits>
#include <optional>
#include <string>

namespace ui {

// A keyed property animation of a layer ("opacity", "position", "bounds", "transform.scale",
// "backgroundColor", ...). Times are base::Clock seconds.
class Animation {
public:
    Animation() = default;
    Animation(std::string keyPath, AnimationValue from, AnimationValue to, double duration)
        : keyPath(std::move(keyPath)), fromValue(std::move(from)), toValue(std::move(to)), duration(duration) {}

    std::string keyPath;
    std::optional<AnimationValue> fromValue;
    std::optional<AnimationValue> toValue;
    double duration = 0.25;
    double delay = 0;
    bool autoreverses = false;
    // 0 or negative: once; infinity: forever.
    double repeatCount = 0;
    bool removedOnCompletion = true;
    AnimationCurve curve = AnimationCurve::linear;
    // Set when the animation is added to a layer.
    double beginTime = 0;

    static constexpr double forever() { return std::numeric_limits<double>::infinity(); }

    // Seconds from beginTime until the animation ends (infinity when it repeats forever).
    double totalDuration() const;
    bool isFinished(double now) const;
    // Fraction 0...1 of the way from fromValue to toValue at `now` (curve, repeat and reverse
    // applied); 0 before it starts.
    double progress(double now) const;
    // The interpolated value at `now`; nothing when from or to is missing.
    std::optional<AnimationValue> valueAt(double now) const;
};

}  // namespace ui
