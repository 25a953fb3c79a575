#pragma once
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

// Control events, combinable as a bit mask.
enum class ControlEvent : unsigned {
    touchDown = 1u << 0,
    touchDownRepeat = 1u << 1,
    touchDragInside = 1u << 2,
    touchDragOutside = 1u << 3,
    touchDragEnter = 1u << 4,
    touchDragExit = 1u << 5,
    touchUpInside = 1u << 6,
    touchUpOutside = 1u << 7,
    touchCancel = 1u << 8,
    valueChanged = 1u << 12,
    editingDidBegin = 1u << 16,
    editingChanged = 1u << 17,
    editingDidEnd = 1u << 18,
    editingDidEndOnExit = 1u << 19,
    allTouchEvents = 0x00000FFFu,
    allEditingEvents = 0x000F0000u,
    allEvents = 0xFFFFFFFFu,
};
constexpr ControlEvent operator|(ControlEvent a, ControlEvent b) {
    return static_cast<ControlEvent>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasEvent(ControlEvent mask, ControlEvent e) {
    return (static_cast<unsigned>(mask) & static_cast<unsigned>(e)) != 0;
}

// Control states, combinable as a bit mask (normal is 0).
enum class ControlState : unsigned { normal = 0, highlighted = 1u << 0, disabled = 1u << 1, selected = 1u << 2 };
constexpr ControlState operator|(ControlState a, ControlState b) {
    return static_cast<ControlState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasState(ControlState mask, ControlState s) {
    return (static_cast<unsigned>(mask) & static_cast<unsigned>(s)) != 0;
}

enum class ContentHorizontalAlignment { center, left, right, fill };
enum class ContentVerticalAlignment { center, top, bottom, fill };

// A view that turns touches into events sent to target-actions.
class Control : public View {
public:
    using Action = std::function<void(Control&)>;

    static std::shared_ptr<Control> create(Rect frame = {});
    explicit Control(Rect frame = {});
    std::string className() const override { return "Control"; }

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool on);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool on);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool on);
    ControlState state() const;
    ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a);
    ContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
    void setContentVerticalAlignment(ContentVerticalAlignment a);

    // The action runs only while `owner` lives (an expired owner's actions are dropped);
    // pass the screen or object whose members the action touches.
    void addTarget(std::weak_ptr<void> owner, Action action, ControlEvent events);
    // No owner: the action lives as long as the control (capture weak pointers in it).
    void addAction(Action action, ControlEvent events);
    // Removes the owner's actions for the events (all owners when owner is nullptr).
    void removeTarget(const void* owner, ControlEvent events = ControlEvent::allEvents);
    void removeAllTargets() { targets_.clear(); }
    // Number of live actions registered for any of the events.
    size_t targetCount(ControlEvent events = ControlEvent::allEvents) const;
    // Runs the live actions registered for any of the events, in the order they were added.
    void sendActionsForControlEvents(ControlEvent events);

    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

protected:
    // Called when the enabled/selected/highlighted state changed (buttons restyle here).
    virtual void stateDidChange() {}
    // Touches further than this outside the bounds count as outside.
    static constexpr double touchSlop = 70;

private:
    struct Target {
        std::weak_ptr<void> owner;
        const void* ownerKey = nullptr;
        bool hasOwner = false;
        std::shared_ptr<Action> action;
        ControlEvent events;
    };
    bool insideWithSlop(Point p) const;

    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::center;
    ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::center;
    std::vector<Target> targets_;
};

}  // namespace ui
