#include "platform/ui/Motion.h"

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Layer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace ui {

namespace {

// Spans of clock time; one that starts after now was held before the clock was set back.
std::vector<std::pair<double, double>>& holds() {
    static std::vector<std::pair<double, double>> spans;
    return spans;
}

bool held(double now) {
    auto& spans = holds();
    std::erase_if(spans, [now](auto& span) { return span.second <= now || span.first > now; });
    return !spans.empty();
}

}  // namespace

void Motion::hold(double seconds) {
    if (!(seconds > 0)) return;
    double now = base::Clock::shared().now();
    holds().emplace_back(now, now + seconds);
    // A loop waiting for stillness must wake exactly when the motion ends, timer or not.
    base::RunLoop::main().postDelayed(seconds, [] {});
}

bool Motion::isMoving() { return held(base::Clock::shared().now()) || Layer::anyFiniteAnimationRunning(); }

std::string Motion::describe() {
    if (held(base::Clock::shared().now())) return "a transition";
    if (Layer::anyFiniteAnimationRunning()) return "an animation";
    return {};
}

void Motion::reset() { holds().clear(); }

}  // namespace ui
