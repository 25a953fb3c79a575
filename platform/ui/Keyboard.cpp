/*
 * Keeps one shared keyboard that a text field shows and hides. show records the field weakly along
 * with whether it has an accessory view. hide lets only that field, or a null caller, put the
 * keyboard away. Each change posts will and did notifications carrying the end frame, with the did
 * one sent after the animation. type, backspace and pressReturn reach the active field only while
 * the keyboard is visible. reset, registered with the ui layer's reset registry, hides the
 * keyboard and forgets the field.
 */
#include "platform/ui/Keyboard.h"

#include "platform/base/NotificationCenter.h"
#include "platform/base/ResetRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Activity.h"
#include "platform/ui/KeyboardKeys.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace ui {

Keyboard& Keyboard::shared() {
    // Never destroyed: its keys are a view, which must not outlive the platform at exit.
    static Keyboard* keyboard = new Keyboard();
    return *keyboard;
}

double Keyboard::currentHeight() const { return height + ((toolbar_ || hasAccessory_) ? toolbarHeight : 0); }

Rect Keyboard::frame() const {
    Rect screen = Screen::main().bounds();
    double h = currentHeight();
    // Hidden, the frame keeps its height but sits just below the screen's bottom edge, which makes
    // it the end frame a hide posts.
    return Rect(0, visible_ ? screen.height() - h : screen.height(), screen.width(), h);
}

bool Keyboard::covers(Point screenPoint, const View& window) const {
    if (!visible_ || !frame().contains(screenPoint)) return false;
    auto bar = toolbarView();
    // Without a shown toolbar in this same window, the whole frame covers the point; otherwise
    // points on the toolbar do not count.
    if (!bar || bar->isHidden() || bar->window().get() != &window) return true;
    return !bar->convertRectTo(bar->bounds(), nullptr).contains(screenPoint);
}

Rect Keyboard::keysFrame() const {
    Rect f = frame();
    // The keys take the bottom `height` points; the toolbar strip, when there is one, sits above
    // them.
    return Rect(f.x(), f.maxY() - height, f.width(), height);
}

const std::shared_ptr<KeyboardKeys>& Keyboard::keys() {
    if (!keys_) keys_ = KeyboardKeys::create();
    return keys_;
}

void Keyboard::setToolbarEnabled(bool on) {
    if (on == toolbar_) return;
    toolbar_ = on;
    // Turning the toolbar on or off while shown changes the frame, so only a frame change is
    // posted, with no show names.
    if (visible_) post(nullptr, nullptr, frame());
    View::markTreeChanged();
}

void Keyboard::post(const char* willName, const char* didName, const Rect& endFrame) {
    base::Json info = {{"endFrame", {endFrame.x(), endFrame.y(), endFrame.width(), endFrame.height()}},
                       {"duration", animationDuration},
                       {"curve", animationCurve}};
    auto& center = base::NotificationCenter::defaultCenter();
    Activity::hold(animationDuration, "the keyboard");
    center.post(willChangeFrameNotification, nullptr, info);
    if (willName) center.post(willName, nullptr, info);
    if (didName) {
        std::string name = didName;
        // The did notification goes to the main run loop after the animation's duration; the name
        // is copied so the task keeps no pointer of the caller's.
        base::RunLoop::main().postDelayed(animationDuration, [name, info] {
            base::NotificationCenter::defaultCenter().post(name, nullptr, info);
        });
    }
}

void Keyboard::show(const std::shared_ptr<TextField>& field) {
    if (!field) return;
    // The keys' state is reset only when a different field takes the keyboard, so a field shown
    // again keeps it.
    if (field_.lock() != field) keys()->resetState();
    field_ = field;
    hasAccessory_ = field->inputAccessoryView() != nullptr;
    visible_ = true;
    View::markTreeChanged();
    post(willShowNotification, didShowNotification, frame());
}

void Keyboard::hide(const TextField* field) {
    auto current = field_.lock();
    // Only the field the keyboard serves may put it away (a dying field has an expired pointer).
    if (field && current && current.get() != field) return;
    // Hiding a keyboard that is already hidden posts nothing.
    if (!visible_) return;
    visible_ = false;
    field_.reset();
    View::markTreeChanged();
    // frame() is read after visible_ is cleared, so the end frame lies below the screen.
    post(willHideNotification, didHideNotification, frame());
}

bool Keyboard::type(const std::string& text) {
    auto field = activeField();
    if (!field || !visible_) return false;
    bool all = true;
    size_t i = 0;
    while (i < text.size()) {
        size_t n = 1;
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The UTF-8 lead byte gives the sequence length, and continuation bytes fall to 1: "é" is
        // C3 A9, so n = 2.
        if (c >= 0xF0) n = 4;
        else if (c >= 0xE0) n = 3;
        else if (c >= 0xC0) n = 2;
        // A sequence cut short at the end of the text is inserted with whatever bytes remain.
        n = std::min(n, text.size() - i);
        if (!field->insertText(text.substr(i, n))) all = false;
        i += n;
        if (activeField() != field) return false;  // the field went away while typing
    }
    // False when any insert was refused, although the rest were still typed.
    return all;
}

bool Keyboard::backspace() {
    auto field = activeField();
    return field && visible_ && field->deleteBackward();
}

bool Keyboard::pressReturn() {
    auto field = activeField();
    if (!field || !visible_) return false;
    field->returnKey();
    return true;
}

void Keyboard::reset() {
    if (keys_) keys_->resetState();
    visible_ = false;
    hasAccessory_ = false;
    field_.reset();
    View::markTreeChanged();
}

}  // namespace ui

namespace {

// Registered during static initialisation, so a reset of the ui layer returns the shared keyboard
// to hidden.
[[maybe_unused]] const bool registeredReset =
    base::ResetRegistry::add("ui::Keyboard", base::ResetRegistry::Layer::ui, [] { ui::Keyboard::shared().reset(); });

}  // namespace
