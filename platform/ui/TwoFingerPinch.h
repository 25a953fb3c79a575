#pragma once
#include "platform/ui/Geometry.h"

#include <memory>

namespace ui {

class ScrollView;
class View;

// Two fingers pinching a view tree (the window's mouse makes them: one under the pointer, one
// mirrored about the screen's centre). What they pinch is the nearest scroll view that zooms,
// at or above the view under their midpoint when they come down; as they move it zooms by the
// change of the distance between them, within its limits. Points are in the root's
// coordinates; when the root is a window, the keyboard's panel takes no pinch.
class TwoFingerPinch {
public:
    explicit TwoFingerPinch(std::shared_ptr<View> root) : root_(std::move(root)) {}

    // False when nothing zooms under the fingers.
    bool began(Point a, Point b);
    void moved(Point a, Point b);
    void ended();
    std::shared_ptr<ScrollView> pinchedView() const { return view_.lock(); }

    // Fingers closer than this measure no change: the zoom follows once they are apart.
    static constexpr double minimumDistance = 8;

private:
    std::shared_ptr<View> root_;
    std::weak_ptr<ScrollView> view_;
    double distance_ = 0;
};

}  // namespace ui
