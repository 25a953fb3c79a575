/*
 * Turns touch callbacks into control events and runs the actions registered for them. A touch that
 * begins on an enabled control starts tracking and sets the highlight. Each move tests the first
 * touch against the bounds grown by touchSlop to report drag enter, exit, inside or outside, and
 * lifting reports touch up inside or outside. Each target pairs an action with an event mask and
 * may hold a weak owner; once that owner expires, its action is skipped and later dropped.
 */
#include "platform/ui/Control.h"

namespace ui {

std::shared_ptr<Control> Control::create(Rect frame) { return std::make_shared<Control>(frame); }

Control::Control(Rect frame) : View(frame) {}

void Control::setEnabled(bool on) {
    // Repeating the current value returns early, so stateDidChange and the redraw run only on a
    // real change.
    if (on == enabled_) return;
    enabled_ = on;
    // A disabled control never stays highlighted.
    if (!on) highlighted_ = false;
    stateDidChange();
    setNeedsDisplay();
}

void Control::setSelected(bool on) {
    if (on == selected_) return;
    selected_ = on;
    stateDidChange();
    setNeedsDisplay();
}

void Control::setHighlighted(bool on) {
    if (on == highlighted_) return;
    highlighted_ = on;
    stateDidChange();
    setNeedsDisplay();
}

ControlState Control::state() const {
    // Example: highlighted and selected while enabled give 1 | 4 = 5; with all flags clear the
    // result is normal (0).
    unsigned s = 0;
    if (highlighted_) s |= static_cast<unsigned>(ControlState::highlighted);
    if (!enabled_) s |= static_cast<unsigned>(ControlState::disabled);
    if (selected_) s |= static_cast<unsigned>(ControlState::selected);
    return static_cast<ControlState>(s);
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment a) {
    hAlign_ = a;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment a) {
    vAlign_ = a;
    setNeedsLayout();
}

void Control::addTarget(std::weak_ptr<void> owner, Action action, ControlEvent events) {
    if (!action) return;
    Target t;
    // The owner's address is kept as the key that removeTarget compares against; it is null when
    // the owner is already gone.
    t.ownerKey = owner.lock().get();
    t.owner = std::move(owner);
    t.hasOwner = true;
    // The action sits behind a shared_ptr, so the snapshot taken while sending copies pointers
    // rather than functions.
    t.action = std::make_shared<Action>(std::move(action));
    t.events = events;
    targets_.push_back(std::move(t));
}

void Control::addAction(Action action, ControlEvent events) {
    if (!action) return;
    Target t;
    t.action = std::make_shared<Action>(std::move(action));
    t.events = events;
    targets_.push_back(std::move(t));
}

void Control::removeTarget(const void* owner, ControlEvent events) {
    unsigned mask = static_cast<unsigned>(events);
    for (auto& t : targets_) {
        // A null owner matches every target; otherwise only targets whose key equals it, so
        // ownerless actions are left alone.
        if (owner && (!t.hasOwner || t.ownerKey != owner)) continue;
        t.events = static_cast<ControlEvent>(static_cast<unsigned>(t.events) & ~mask);
    }
    // A target is erased only once every event bit is cleared: removing touchDown from
    // touchDown|touchUpInside keeps it for touchUpInside.
    std::erase_if(targets_, [](const Target& t) { return static_cast<unsigned>(t.events) == 0; });
}

size_t Control::targetCount(ControlEvent events) const {
    size_t n = 0;
    for (auto& t : targets_) {
        if (!hasEvent(t.events, events)) continue;
        // Actions of an expired owner are not counted, even before sending prunes them.
        if (t.hasOwner && t.owner.expired()) continue;
        ++n;
    }
    return n;
}

void Control::sendActionsForControlEvents(ControlEvent events) {
    // Drop actions whose owner is gone, then run a snapshot: an action may add or remove targets,
    // or release this control.
    std::erase_if(targets_, [](const Target& t) { return t.hasOwner && t.owner.expired(); });
    // Keeps the control alive through the loop if an action drops its last outside reference; this
    // is null when no shared_ptr owns the control.
    auto keep = weak_from_this().lock();
    std::vector<Target> snapshot = targets_;
    for (auto& t : snapshot) {
        if (!hasEvent(t.events, events)) continue;
        std::shared_ptr<void> owner;
        if (t.hasOwner) {
            owner = t.owner.lock();  // held for the call
            if (!owner) continue;
        }
        (*t.action)(*this);
    }
}

bool Control::insideWithSlop(Point p) const {
    // The negative inset grows the bounds by 70 points on each side, so a finger may drift that
    // far and still count as inside.
    return bounds().insetBy(-touchSlop, -touchSlop).contains(p);
}

void Control::touchesBegan(const Touches& touches) {
    if (!enabled_ || touches.empty()) return;
    tracking_ = true;
    touchInside_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvent::touchDown);
}

void Control::touchesMoved(const Touches& touches) {
    if (!tracking_ || touches.empty()) return;
    bool inside = insideWithSlop(touches.front());
    // Enter and exit fire only when the finger crosses the edge, and always before the drag-inside
    // or drag-outside event that every move sends.
    if (inside != touchInside_) {
        sendActionsForControlEvents(inside ? ControlEvent::touchDragEnter : ControlEvent::touchDragExit);
    }
    touchInside_ = inside;
    setHighlighted(inside);
    sendActionsForControlEvents(inside ? ControlEvent::touchDragInside : ControlEvent::touchDragOutside);
}

void Control::touchesEnded(const Touches& touches) {
    if (!tracking_) return;
    tracking_ = false;
    setHighlighted(false);
    // With no touch to test, the last known inside state decides.
    bool inside = touches.empty() ? touchInside_ : insideWithSlop(touches.front());
    touchInside_ = false;
    // Tracking and the highlight are cleared even if the control was disabled mid-touch, but then
    // no touch-up event goes out.
    if (!enabled_) return;
    sendActionsForControlEvents(inside ? ControlEvent::touchUpInside : ControlEvent::touchUpOutside);
}

void Control::touchesCancelled(const Touches&) {
    if (!tracking_) return;
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    // Unlike touchesEnded, touchCancel is sent whether or not the control is still enabled.
    sendActionsForControlEvents(ControlEvent::touchCancel);
}

}  // namespace ui
