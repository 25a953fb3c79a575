#pragma once
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <vector>

namespace ui {

class KeyboardToolbar;
class ScrollView;
class TapGestureRecognizer;
class TextField;
class View;
class Window;

// Keeps the text field being edited visible. Whenever the keyboard comes up, changes height or
// serves another field, a field that would lie under the keyboard (its toolbar included) is
// brought keyboardDistanceFromTextField points above it: inside a scroll view (a list, a long
// form) that scroll view scrolls, its bottom inset growing by the part the keyboard covers so
// that its end can be reached; otherwise, or when scrolling is not enough, the field's screen is
// moved up as a whole. When the keyboard goes, the screen and the inset are put back (the offset
// only as far as the smaller inset demands).
//
// Optionally resigns the field on a tap outside it (taps on controls and on the toolbar
// excepted) and puts a toolbar over the keys: previous and next field of the same screen in
// reading order (top to bottom, then left to right), each disabled at its end, and done.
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
    void setShouldToolbarUsesTextFieldTintColor(bool on);
    double keyboardDistanceFromTextField() const { return distance_; }
    void setKeyboardDistanceFromTextField(double d) { distance_ = d < 0 ? 0 : d; }

    // The toolbar's tint: the edited field's tint when so configured, else the system blue.
    Color toolbarTintColor() const;
    // The toolbar's Done: ends editing.
    void resignFirstResponder();
    // The toolbar's arrows: the neighbouring editable field of the edited one's screen.
    bool canGoPrevious() const;
    bool canGoNext() const;
    bool goPrevious();
    bool goNext();
    // The toolbar while it is over the keys (nullptr otherwise).
    std::shared_ptr<KeyboardToolbar> toolbar() const;

    // Back to the defaults (off), nothing moved (tests).
    void reset();

private:
    KeyboardManager();
    void keyboardFrameChanged(const base::Notification& note);
    void adjust(const Rect& keyboardFrame);
    void scrollIntoView(const std::shared_ptr<ScrollView>& scroll, const TextField& field, const Rect& keyboardFrame,
                        double shift);
    void restore();
    void restoreScrollView();
    void updateToolbar();
    void placeToolbar(const std::shared_ptr<Window>& window, const Rect& keyboardFrame);
    void removeToolbar();
    void refreshToolbarButtons();
    std::vector<std::shared_ptr<TextField>> neighbourFields() const;
    bool moveBy(int step);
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
    std::shared_ptr<KeyboardToolbar> toolbar_;
    // The scroll view scrolled for the keyboard, its inset before and the one given to it.
    std::weak_ptr<ScrollView> scrolled_;
    EdgeInsets savedInset_;
    EdgeInsets givenInset_;
};

}  // namespace ui
