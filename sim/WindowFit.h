#pragma once
#include "platform/ui/Geometry.h"

// Where the phone's screen goes on the desktop. The frame is rendered at the phone's scale and
// presented scaled to the window: the window starts as large as the scale asks, or smaller to fit
// the display's usable area; any window size shows the whole screen in proportion, centred, with
// bars beside it; and a position in the window maps back to the screen's points.
class WindowFit {
public:
    // Room left around the window on the display for its frame and title bar.
    static constexpr double kDisplayMargin = 64;

    // The window's first size (window coordinates) for a screen of `points` rendered at
    // `scale`, on a display whose usable area is `usable` (empty when unknown: no fitting).
    static ui::Size initialWindowSize(ui::Size points, double scale, ui::Size usable);
    // Where the screen shows in a window (or drawable) of `window` size: as large as fits
    // whole, centred, in whole pixels.
    static ui::Rect presentRect(ui::Size points, ui::Size window);
    // A position in a window of `window` size, in the screen's points (outside the screen
    // when the position lies on the bars beside it).
    static ui::Point toPoints(ui::Point position, ui::Size points, ui::Size window);
};
