/*
 * Counts taps one touch at a time and moves the recognizer from possible to failed or ended. A
 * touch fails it by moving too far, lifting outside the view, or being refused by the delegate.
 * Only the last of the required taps ends it.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include "platform/ui/View.h"

#include <cmath>

namespace ui {

std::shared_ptr<TapGestureRecognizer> TapGestureRecognizer::create(Action action) {
    return std::make_shared<TapGestureRecognizer>(std::move(action));
}

void TapGestureRecognizer::touchesBegan(Point p) {
    GestureRecognizer::touchesBegan(p);
    start_ = p;
    auto v = view();
    // A recognizer that is detached or disabled fails at once, before the delegate is asked.
    if (!v || !isEnabled()) {
        setState(GestureState::failed);
        return;
    }
    // The delegate gets the touch point converted into the view's own coordinates; a refusal fails
    // this touch.
    if (auto d = delegate(); d && !d->gestureRecognizerShouldReceiveTouch(*this, v->convertPointFrom(p, nullptr))) {
        setState(GestureState::failed);
    }
}

void TapGestureRecognizer::touchesMoved(Point p) {
    GestureRecognizer::touchesMoved(p);
    if (state() != GestureState::possible) return;
    // Distance is taken from where the touch began, in root coordinates. A move of (6, 8) is
    // exactly 10 and still allowed; anything farther fails and drops the taps counted so far.
    if (std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement) {
        taps_ = 0;
        setState(GestureState::failed);
    }
}

void TapGestureRecognizer::touchesEnded(Point p) {
    GestureRecognizer::touchesEnded(p);
    if (state() != GestureState::possible) return;
    auto v = view();
    // The root point is converted into view coordinates before the inside test.
    if (!v || !v->pointInside(v->convertPointFrom(p, nullptr))) {
        taps_ = 0;
        setState(GestureState::failed);
        return;
    }
    // With two taps required, the first lift only raises the count to 1 and stays possible. The
    // second lift reaches 2, resets the count and may then end.
    if (++taps_ < tapsRequired_) return;
    taps_ = 0;
    // gestureRecognizerShouldBegin is asked only once the count is complete, never for
    // intermediate taps.
    if (auto d = delegate(); d && !d->gestureRecognizerShouldBegin(*this)) {
        setState(GestureState::failed);
        return;
    }
    setState(GestureState::ended);
}

void TapGestureRecognizer::reset() { GestureRecognizer::reset(); }

}  // namespace ui
