/*
 * Draws a tick, cross or exclamation mark inside a circle centred in the view's bounds. The
 * setters store the kind, ink and fill and ask for a redraw, and draw sizes every stroke and point
 * from the shorter side of the bounds.
 */
#include "platform/ui/StatusIcon.h"

#include "platform/ui/Painter.h"

#include <algorithm>

namespace ui {

std::shared_ptr<StatusIcon> StatusIcon::create(StatusIconKind kind, Rect frame) {
    return std::make_shared<StatusIcon>(kind, frame);
}

StatusIcon::StatusIcon(StatusIconKind kind, Rect frame) : View(frame), kind_(kind) {
    setOpaque(false);
    setUserInteractionEnabled(false);
}

void StatusIcon::setKind(StatusIconKind k) {
    kind_ = k;
    setNeedsDisplay();
}

void StatusIcon::setInk(const Color& c) {
    ink_ = c;
    setNeedsDisplay();
}

void StatusIcon::setFill(std::optional<Color> c) {
    fill_ = c;
    setNeedsDisplay();
}

void StatusIcon::draw(Painter& painter, const Rect& rect) {
    (void)rect;
    // Zero or negative bounds draw nothing.
    double side = std::min(bounds().width(), bounds().height());
    if (side <= 0) return;
    Rect circle((bounds().width() - side) / 2, (bounds().height() - side) / 2, side, side);
    // Stroke width follows the size but never goes under 1.5; at 37 points it is about 2.64, at 14
    // it is 1.5.
    double line = std::max(1.5, side / 14);
    Color symbol = ink_;
    if (fill_) {
        painter.fillEllipse(circle, *fill_);
        // With a fill the symbol is white whatever the ink colour.
        symbol = Color::whiteColor();
    } else {
        // A corner radius of half the side turns the rounded square into a circle outline.
        painter.strokeRoundedRect(circle, side / 2, line, ink_);
    }
    // Maps fractions of the circle's side to view points; with side 37 and the circle at the
    // origin, at(0.5, 0.24) is (18.5, 8.88).
    auto at = [&](double fx, double fy) { return Point{circle.x() + fx * side, circle.y() + fy * side}; };
    switch (kind_) {
        case StatusIconKind::success:
            painter.strokePolyline({at(0.27, 0.52), at(0.43, 0.68), at(0.74, 0.35)}, line * 1.3, symbol);
            break;
        case StatusIconKind::error:
            painter.strokeLine(at(0.33, 0.33), at(0.67, 0.67), line * 1.3, symbol);
            painter.strokeLine(at(0.67, 0.33), at(0.33, 0.67), line * 1.3, symbol);
            break;
        case StatusIconKind::warning:
            painter.strokeLine(at(0.5, 0.24), at(0.5, 0.6), line * 1.4, symbol);
            // The dot spans 0.7 to 0.8 of the side, below a stem that ends at 0.6.
            painter.fillEllipse(Rect(circle.x() + side * 0.45, circle.y() + side * 0.7, side * 0.1, side * 0.1), symbol);
            break;
    }
}

}  // namespace ui
