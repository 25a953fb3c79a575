#pragma once
#include <string>

namespace ui {

// What the screens are still doing by themselves: a push, pop or presentation on its way, the
// keyboard sliding, an animated scroll, a view or layer animation that has an end. Automation
// settles until none is left. An animation that repeats forever (a spinning loading mark) and
// the app's own timers (a countdown, an overlay's hide delay) are not motion: the first never
// ends, and the second is the app waiting, not the screen moving.
class Motion {
public:
    // Something keeps moving for `seconds` from now; the main run loop wakes when it ends.
    static void hold(double seconds);
    static bool isMoving();
    // What moves ("a transition", "an animation"); empty when still.
    static std::string describe();
    // Forgets every hold (a test that starts its clock again).
    static void reset();
};

}  // namespace ui
