#pragma once
#include <string>

namespace ui {

// What the phone is still doing by itself: a push, pop or presentation on its way, the keyboard
// sliding, an animated scroll, a view or layer animation that has an end, a location fix on its
// way. Automation settles until none is left. An animation that repeats forever (a spinning
// loading mark) and the app's own timers (a countdown, an overlay's hide delay) are not
// activity: the first never ends, and the second is the app waiting, not the phone working.
class Activity {
public:
    // `what` ("a transition", "a location fix") goes on for `seconds` from now; the main run
    // loop wakes when it ends.
    static void hold(double seconds, const char* what = "a transition");
    static bool isBusy();
    // What is going on, for an automation error; empty when nothing is.
    static std::string describe();
    // Forgets every hold (a test that starts its clock again).
    static void reset();
};

}  // namespace ui
