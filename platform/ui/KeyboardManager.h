#pragma once
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <memory>

namespace ui {

class TapGestureRecognizer;
class Window;

// Keeps the text field being edited visible: when the keyboard comes up over it, the field's
// screen is moved up so that the field sits keyboardDistance points above the keyboard, and
// put back when the keyboard goes. Optionally resigns the field on a tap outside it (taps on
// controls excepted) and puts a toolbar above the keys.
class KeyboardManager {
public:
    static KeyboardManager& shared();

    bool isEnabled() const { return enabled_; }
    void setEnable(bool on);
    bool shouldResignOnTouchOutside() const { return resignOnTouchOutside_; }
    void setShouldResignOnTouchOutside(bool on);
    bool isAutoToolbarEnabled() const { return autoToolbar_; }
    void setEnableAutoToolbar(bool on);
    bool shouldToolbarUsesTextFieldTintColor() const { return toolbarUsesFieldTint_; }
    void setShouldToolbarUsesTextFieldTintColor(bool on) { toolbarUsesFieldTint_ = on; }
    double keyboardDistanceFromTextField() const { return distance_; }
    void setKeyboardDistanceFromTextField(double d) { distance_ = d < 0 ? 0 : d; }

    // The toolbar's tint: the edited field's tint when so configured, else the system blue.
    Color toolbarTintColor() const;
    // The toolbar's Done: ends editing.
    void resignFirstResponder();

    // Back to the defaults (off), nothing moved (tests).
    void reset();

private:
    KeyboardManager();
    void keyboardFrameChanged(const base::Notification& note);
    void adjust(const Rect& keyboardFrame);
    void restore();
    void updateToolbar();
    void installTap(const std::shared_ptr<Window>& window);
    void removeTap();

    bool enabled_ = false;
    bool resignOnTouchOutside_ = false;
    bool autoToolbar_ = false;
    bool toolbarUsesFieldTint_ = false;
    double distance_ = 10;
    std::unique_ptr<base::ObserverToken> frameObserver_;
    std::shared_ptr<TapGestureRecognizer> tap_;
    std::weak_ptr<Window> tapWindow_;
    std::weak_ptr<Window> shiftedWindow_;
};

}  // namespace ui
