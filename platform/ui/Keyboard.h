#pragma once
#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

namespace ui {

class KeyboardKeys;
class TextField;
class View;

// The on-screen keyboard stand-in: up at the bottom of the screen while a text field is first
// responder. Showing, hiding and height changes post the will-change-frame and will-show /
// will-hide notifications (then did-show / did-hide) with user info
// {"endFrame": [x, y, w, h], "duration": 0.25, "curve": 7}; the renderer draws the panel, and
// its keys take touches (KeyboardKeys) as the computer's keyboard types (type, backspace).
class Keyboard {
public:
    static constexpr const char* willChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
    static constexpr const char* willShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char* didShowNotification = "UIKeyboardDidShowNotification";
    static constexpr const char* willHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char* didHideNotification = "UIKeyboardDidHideNotification";
    static constexpr double height = 216;
    static constexpr double toolbarHeight = 37;  // 253 with the toolbar
    static constexpr double animationDuration = 0.25;
    static constexpr int animationCurve = 7;

    static Keyboard& shared();

    bool isVisible() const { return visible_; }
    // Screen coordinates; below the screen when hidden.
    Rect frame() const;
    double currentHeight() const;
    // The toolbar above the keys (the keyboard manager's automatic toolbar).
    bool hasToolbar() const { return toolbar_; }
    void setToolbarEnabled(bool on);
    // The toolbar as a view of its own, placed over the toolbar strip by whoever provides it (the
    // keyboard manager): touches there reach the view and the renderer leaves the strip to it.
    void setToolbarView(const std::shared_ptr<View>& view) { toolbarView_ = view; }
    std::shared_ptr<View> toolbarView() const { return toolbarView_.lock(); }
    // Whether the keyboard takes a touch at this screen point of `window` (nothing under it gets
    // one); the toolbar view's strip is open to the window that holds the view.
    bool covers(Point screenPoint, const View& window) const;
    // The keys' panel: the frame below any toolbar, in screen coordinates.
    Rect keysFrame() const;
    // The keys, which take the touches landing on the panel.
    const std::shared_ptr<KeyboardKeys>& keys();
    // The field being typed into, if any.
    std::shared_ptr<TextField> activeField() const { return field_.lock(); }

    // Called by text fields as they become / stop being first responder.
    void show(const std::shared_ptr<TextField>& field);
    void hide(const TextField* field);

    // Types into the active field one character at a time; false when no field or refused.
    bool type(const std::string& text);
    bool backspace();
    // The return key of the active field.
    bool pressReturn();

    // Forgets the field and hides without notifications (tests start clean).
    void reset();

private:
    Keyboard() = default;
    void post(const char* willName, const char* didName, const Rect& endFrame);

    bool visible_ = false;
    bool toolbar_ = false;
    bool hasAccessory_ = false;
    std::weak_ptr<TextField> field_;
    std::weak_ptr<View> toolbarView_;
    std::shared_ptr<KeyboardKeys> keys_;
};

}  // namespace ui
