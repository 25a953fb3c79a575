/*
 * Routes one finger's touch sequence. began picks the target (the keyboard keys, or the hit-tested
 * view) and collects the gesture recognisers up its superview chain. moved feeds them and may hand
 * the touch to an ancestor that takes over drags. ended or cancelled then delivers the last event
 * and clears the state. view_, recognizers_, start_ and handedOver_ carry over between these
 * calls, so a new began first cancels any unfinished touch. tap and drag replay whole sequences
 * through the same methods.
 */
#include "platform/ui/TouchDispatcher.h"

#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardKeys.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace ui {

std::shared_ptr<View> TouchDispatcher::began(Point p) {
    // A touch still in progress is cancelled so its view and recognisers are not left waiting for
    // an end.
    if (view_) cancelled();
    recognizers_.clear();
    start_ = p;
    handedOver_ = false;
    if (!root_) return nullptr;
    // The keyboard lies over the window: what it covers cannot be touched, its keys can.
    if (root_->isWindow()) {
        auto& keyboard = Keyboard::shared();
        const Point screen = root_->convertPointTo(p, nullptr);
        if (keyboard.covers(screen, *root_)) {
            if (!keyboard.keysFrame().contains(screen)) return nullptr;  // a toolbar drawn without a view
            view_ = keyboard.keys();
            // The keys get screen points, not root points, and recognizers_ stays empty, so no
            // gesture recogniser sees a keyboard touch.
            view_->touchesBegan({screen});
            return view_;
        }
    }
    view_ = root_->hitTest(p);
    if (!view_) return nullptr;
    auto control = std::dynamic_pointer_cast<Control>(view_);
    for (auto v = view_; v; v = v->superview()) {
        for (auto& r : v->gestureRecognizers()) {
            if (!r->isEnabled()) continue;
            // An enabled control keeps its own taps from its ancestors' tap recognisers.
            if (control && control->isEnabled() && v != view_ && std::dynamic_pointer_cast<TapGestureRecognizer>(r))
                continue;
            recognizers_.push_back(r);
        }
        // The walk stops at the root, so recognisers above the dispatcher's tree are never
        // collected even when the root has a superview.
        if (v == root_) break;
    }
    for (auto& r : recognizers_) {
        r->reset();
        r->touchesBegan(p);
    }
    // The local copy keeps the view alive through touchesBegan even if view_ is reset meanwhile.
    auto view = view_;
    view->touchesBegan({view->convertPointFrom(p, nullptr)});
    return view;
}

void TouchDispatcher::moved(Point p) {
    if (!view_) return;
    // The loop runs over a copy, so a callback that changes recognizers_ cannot invalidate it.
    auto recognizers = recognizers_;
    for (auto& r : recognizers) r->touchesMoved(p);
    auto view = view_;
    if (!handedOver_ && std::dynamic_pointer_cast<Control>(view) &&
        std::hypot(p.x - start_.x, p.y - start_.y) > dragThreshold) {
        for (auto a = view->superview(); a; a = a->superview()) {
            if (!a->takesOverDragsFromSubviews() || !a->isUserInteractionEnabled()) continue;
            handedOver_ = true;
            view->touchesCancelled({});
            // The ancestor begins at start_, not p, so it sees the drag from where the finger came
            // down. Every later event goes to it.
            view_ = view = a;
            view->touchesBegan({view->convertPointFrom(start_, nullptr)});
            break;
        }
    }
    view->touchesMoved({view->convertPointFrom(p, nullptr)});
}

void TouchDispatcher::ended(Point p) {
    if (!view_) return;
    auto view = view_;
    auto recognizers = recognizers_;
    // The state is cleared before delivery, so a touch begun from a callback below is not wiped
    // afterwards.
    view_.reset();
    recognizers_.clear();
    bool cancel = false;
    for (auto& r : recognizers) {
        r->touchesEnded(p);
        // Any ended recogniser that cancels touches is enough to turn the view's end into a
        // cancel.
        if (r->state() == GestureState::ended && r->cancelsTouchesInView()) cancel = true;
    }
    Point local = view->convertPointFrom(p, nullptr);
    if (cancel) {
        view->touchesCancelled({local});
    } else {
        view->touchesEnded({local});
    }
    for (auto& r : recognizers) r->reset();
}

void TouchDispatcher::cancelled() {
    if (!view_) return;
    auto view = view_;
    auto recognizers = recognizers_;
    view_.reset();
    recognizers_.clear();
    for (auto& r : recognizers) {
        r->touchesCancelled();
        r->reset();
    }
    view->touchesCancelled({});
}

std::shared_ptr<View> TouchDispatcher::tap(Point p) {
    auto v = began(p);
    ended(p);
    return v;
}

std::shared_ptr<View> TouchDispatcher::drag(Point from, Point to, int steps) {
    auto v = began(from);
    // At least one step is taken, so a zero or negative count still reaches the end. For example,
    // 8 steps from (0,0) to (80,0) move through 10, 20, … 80.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps;
        moved({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    ended(to);
    return v;
}

}  // namespace ui
