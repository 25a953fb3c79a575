#include "platform/ui/KeyboardManager.h"

#include "platform/base/ResetRegistry.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

KeyboardManager& KeyboardManager::shared() {
    // Never destroyed: its observer must not outlive the notification centre at exit.
    static KeyboardManager* manager = new KeyboardManager();
    return *manager;
}

KeyboardManager::KeyboardManager() {
    frameObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        Keyboard::willChangeFrameNotification, nullptr,
        [this](const base::Notification& note) { keyboardFrameChanged(note); });
}

void KeyboardManager::setEnable(bool on) {
    enabled_ = on;
    if (!on) {
        restore();
        removeTap();
    }
    updateToolbar();
}

void KeyboardManager::setShouldResignOnTouchOutside(bool on) {
    resignOnTouchOutside_ = on;
    if (!on) removeTap();
}

void KeyboardManager::setEnableAutoToolbar(bool on) {
    autoToolbar_ = on;
    updateToolbar();
}

void KeyboardManager::updateToolbar() { Keyboard::shared().setToolbarEnabled(enabled_ && autoToolbar_); }

Color KeyboardManager::toolbarTintColor() const {
    if (toolbarUsesFieldTint_)
        if (auto field = Keyboard::shared().activeField()) return field->tintColor();
    return Color::systemBlue();
}

void KeyboardManager::resignFirstResponder() {
    if (auto field = Keyboard::shared().activeField()) field->resignFirstResponder();
    if (auto current = Responder::currentFirstResponder()) current->resignFirstResponder();
}

void KeyboardManager::keyboardFrameChanged(const base::Notification& note) {
    if (!enabled_) return;
    auto& keyboard = Keyboard::shared();
    if (!keyboard.isVisible()) {
        restore();
        return;
    }
    Rect frame = keyboard.frame();
    const auto& info = note.userInfo;
    if (info.is_object() && info.contains("endFrame") && info["endFrame"].is_array() && info["endFrame"].size() == 4) {
        const auto& f = info["endFrame"];
        if (f[0].is_number() && f[1].is_number() && f[2].is_number() && f[3].is_number())
            frame = Rect(f[0].get<double>(), f[1].get<double>(), f[2].get<double>(), f[3].get<double>());
    }
    adjust(frame);
}

void KeyboardManager::adjust(const Rect& keyboardFrame) {
    auto field = Keyboard::shared().activeField();
    if (!field) return;
    auto window = std::dynamic_pointer_cast<Window>(field->window());
    if (!window) return;
    if (resignOnTouchOutside_) installTap(window);

    // The window's top-level view that holds the field moves as a whole.
    std::shared_ptr<View> top = field;
    while (top->superview() && top->superview() != window) top = top->superview();
    if (top->superview() != window) return;
    if (auto old = shiftedWindow_.lock(); old && old != window) old->shiftViewForKeyboard(old->keyboardShiftedView(), 0);

    double current = window->keyboardShiftedView() == top ? window->keyboardShift() : 0;
    Rect f = field->convertRectTo(field->bounds(), nullptr);
    double maxY = f.maxY() - current, minY = f.y() - current;
    double shift = std::min(0.0, keyboardFrame.y() - distance_ - maxY);
    // Never so far that the field's top goes under the status bar.
    double limit = std::min(0.0, Window::statusBarHeight - minY);
    shift = std::max(shift, limit);
    window->shiftViewForKeyboard(top, shift);
    shiftedWindow_ = window;
}

void KeyboardManager::restore() {
    auto window = shiftedWindow_.lock();
    shiftedWindow_.reset();
    if (window) window->shiftViewForKeyboard(window->keyboardShiftedView(), 0);
}

void KeyboardManager::installTap(const std::shared_ptr<Window>& window) {
    if (tapWindow_.lock() == window && tap_) return;
    removeTap();
    tap_ = TapGestureRecognizer::create([this](GestureRecognizer&) {
        if (enabled_ && resignOnTouchOutside_) resignFirstResponder();
    });
    // The tap only ends editing; the touched view still gets its touches. Taps on enabled
    // controls (buttons, other fields) do not reach it.
    tap_->setCancelsTouchesInView(false);
    window->addGestureRecognizer(tap_);
    tapWindow_ = window;
}

void KeyboardManager::removeTap() {
    if (auto w = tapWindow_.lock(); w && tap_) w->removeGestureRecognizer(tap_);
    tap_.reset();
    tapWindow_.reset();
}

void KeyboardManager::reset() {
    restore();
    removeTap();
    enabled_ = false;
    resignOnTouchOutside_ = false;
    autoToolbar_ = false;
    toolbarUsesFieldTint_ = false;
    distance_ = 10;
    Keyboard::shared().setToolbarEnabled(false);
}

}  // namespace ui

namespace {

[[maybe_unused]] const bool registeredReset =
    base::ResetRegistry::add("ui::KeyboardManager", base::ResetRegistry::Layer::ui, [] {
        ui::KeyboardManager::shared().reset();
    });

}  // namespace
