#pragma once
#include "platform/ui/Geometry.h"

#include <memory>
#include <vector>

namespace ui {

class GestureRecognizer;
class View;

// Delivers one finger's touches to a view tree as the phone does: the touch goes to the view
// hit-tested at its start (which passes it up the responder chain when it does not handle
// it) and to the gesture recognisers of that view and its ancestors; a recognised gesture
// that cancels touches turns the view's touchesEnded into touchesCancelled.
// A drag of more than dragThreshold points that starts on a control inside a container that
// takes over drags (a scroll view) cancels the control's touch and goes to the container.
// When the root is a window, touches on the keyboard panel reach nothing beneath it: they go
// to its keys (in screen points, which a window at the screen's origin shares).
// Points are in the root's coordinates.
class TouchDispatcher {
public:
    explicit TouchDispatcher(std::shared_ptr<View> root) : root_(std::move(root)) {}

    // The view that received the touch; nullptr when nothing was hit.
    std::shared_ptr<View> began(Point rootPoint);
    void moved(Point rootPoint);
    void ended(Point rootPoint);
    void cancelled();
    // began + ended at the same point.
    std::shared_ptr<View> tap(Point rootPoint);
    // began, a few moves along the line, ended.
    std::shared_ptr<View> drag(Point from, Point to, int steps = 8);

    std::shared_ptr<View> touchedView() const { return view_; }
    static constexpr double dragThreshold = 10;

private:
    std::shared_ptr<View> root_;
    std::shared_ptr<View> view_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    Point start_;
    bool handedOver_ = false;
};

}  // namespace ui
