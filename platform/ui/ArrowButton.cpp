/*
 * Draws a two-segment chevron over the normal button drawing, in the colour the button's current
 * state gives its title. Each state change asks for a redraw so the chevron's colour follows the
 * state.
 */
#include "platform/ui/ArrowButton.h"

#include "platform/ui/Painter.h"

#include <algorithm>

namespace ui {

std::shared_ptr<ArrowButton> ArrowButton::create(Direction direction, std::string name) {
    return std::make_shared<ArrowButton>(direction, std::move(name));
}

ArrowButton::ArrowButton(Direction direction, std::string name)
    : Button(ButtonType::custom), direction_(direction), name_(std::move(name)) {}

void ArrowButton::stateDidChange() {
    Button::stateDidChange();
    setNeedsDisplay();
}

void ArrowButton::draw(Painter& painter, const Rect& rect) {
    Button::draw(painter, rect);
    // The arm half-width is 22% of the shorter side; example: a 44×44 button gives 9.68, and the
    // ends sit 4.84 points above or below the centre.
    double half = std::min(rect.width(), rect.height()) * 0.22;
    double cx = rect.midX(), cy = rect.midY();
    // For up, the middle point is 4.84 above centre and both ends 4.84 below; down mirrors this.
    double rise = direction_ == Direction::up ? -half / 2 : half / 2;
    painter.strokePolyline({{cx - half, cy - rise}, {cx, cy + rise}, {cx + half, cy - rise}}, 2,
                           currentTitleColor());
}

}  // namespace ui
