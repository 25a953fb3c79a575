#include "platform/ui/Activity.h"

#include "platform/base/Clock.h"
#include "platform/base/ResetRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Layer.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace {

struct Hold {
    double from;
    double until;
    const char* what;
};

// Spans of clock time; one that starts after now was held before the clock was set back.
std::vector<Hold>& holds() {
    static std::vector<Hold> spans;
    return spans;
}

const Hold* current(double now) {
    auto& spans = holds();
    std::erase_if(spans, [now](const Hold& h) { return h.until <= now || h.from > now; });
    return spans.empty() ? nullptr : &spans.front();
}

}  // namespace

void Activity::hold(double seconds, const char* what) {
    if (!(seconds > 0)) return;
    double now = base::Clock::shared().now();
    holds().push_back({now, now + seconds, what ? what : "a transition"});
    // A loop waiting for stillness must wake exactly when this ends, timer of its own or not.
    base::RunLoop::main().postDelayed(seconds, [] {});
}

bool Activity::isBusy() { return current(base::Clock::shared().now()) || Layer::anyFiniteAnimationRunning(); }

std::string Activity::describe() {
    if (auto* h = current(base::Clock::shared().now())) return h->what;
    if (Layer::anyFiniteAnimationRunning()) return "an animation";
    return {};
}

void Activity::reset() { holds().clear(); }

}  // namespace ui

namespace {

[[maybe_unused]] const bool registeredReset =
    base::ResetRegistry::add("ui::Activity", base::ResetRegistry::Layer::ui, [] { ui::Activity::reset(); });

}  // namespace
