/*
 * Gives a transition's progress as a fraction from 0 to 1.
 */
#include "platform/ui/Transition.h"

#include <algorithm>

namespace ui {

double Transition::progress(double now) const {
    // A zero duration counts as already complete.
    if (duration <= 0) return 1;
    return std::clamp((now - beginTime) / duration, 0.0, 1.0);
}

}  // namespace ui
