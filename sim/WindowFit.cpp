/*
 * Pure geometry for placing the phone's screen in the desktop window. It sizes the first window,
 * fits and centres the screen in any window, and maps window positions back to points.
 */
#include "sim/WindowFit.h"

#include <algorithm>
#include <cmath>

ui::Size WindowFit::initialWindowSize(ui::Size points, double scale, ui::Size usable) {
    double windowScale = scale;
    if (usable.width > 0 && usable.height > 0) {
        // Example: 375x667 points on a usable area of 1920x1000 give a room of min(1856/375,
        // 936/667) ≈ 1.40. At scale 2 the window starts about 526 by 936.
        double room = std::min((usable.width - kDisplayMargin) / points.width,
                               (usable.height - kDisplayMargin) / points.height);
        // Never larger than the rendering scale, and never below a quarter scale, however small
        // the display.
        windowScale = std::min(scale, std::max(room, 0.25));
    }
    return {std::floor(points.width * windowScale), std::floor(points.height * windowScale)};
}

ui::Rect WindowFit::presentRect(ui::Size points, ui::Size window) {
    if (points.width <= 0 || points.height <= 0) return ui::Rect(0, 0, window.width, window.height);
    // Example: 375x667 in an 800x800 window gives s ≈ 1.199, a 450x800 rectangle at x 175, y 0.
    double s = std::min(window.width / points.width, window.height / points.height);
    double w = std::round(points.width * s), h = std::round(points.height * s);
    return ui::Rect(std::floor((window.width - w) / 2), std::floor((window.height - h) / 2), w, h);
}

ui::Point WindowFit::toPoints(ui::Point position, ui::Size points, ui::Size window) {
    ui::Rect r = presentRect(points, window);
    if (r.width() <= 0 || r.height() <= 0) return {0, 0};
    // The inverse of presentRect's mapping, so a click on a bar maps to points outside 0 to width
    // or height.
    return {(position.x - r.x()) * points.width / r.width(), (position.y - r.y()) * points.height / r.height()};
}
