/*
 * began searches from the view under the fingers' midpoint up to the root for the nearest scroll
 * view that zooms, and records the distance between the fingers. moved zooms that view by the
 * ratio of the new distance to the previous one, then keeps the new distance. ended forgets both.
 * view_ is weak, so a scroll view that is freed mid-pinch simply stops being pinched.
 */
#include "platform/ui/TwoFingerPinch.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <cmath>

namespace ui {

namespace {

double distanceBetween(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

bool TwoFingerPinch::began(Point a, Point b) {
    view_.reset();
    distance_ = 0;
    if (!root_) return false;
    const Point middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
    if (root_->isWindow() && Keyboard::shared().covers(root_->convertPointTo(middle, nullptr), *root_)) return false;
    for (auto v = root_->hitTest(middle); v; v = v->superview()) {
        auto scroll = std::dynamic_pointer_cast<ScrollView>(v);
        if (scroll && scroll->canZoom()) {
            view_ = scroll;
            break;
        }
        if (v == root_) break;
    }
    if (view_.expired()) return false;
    const double d = distanceBetween(a, b);
    // If the fingers start closer than 8 points, distance_ stays 0, so the first move that is far
    // enough apart only takes a measurement.
    if (d >= minimumDistance) distance_ = d;
    return true;
}

void TwoFingerPinch::moved(Point a, Point b) {
    auto view = view_.lock();
    if (!view) return;
    const double d = distanceBetween(a, b);
    if (d < minimumDistance) {
        distance_ = 0;  // through the middle: measured afresh once apart again
        return;
    }
    // For example, a change from 100 to 110 points pinches by 1.1.
    if (distance_ > 0) view->pinch(d / distance_);
    distance_ = d;
}

void TwoFingerPinch::ended() {
    view_.reset();
    distance_ = 0;
}

}  // namespace ui
