#include "platform/ui/KeyboardManager.h"

#include "platform/base/ResetRegistry.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardToolbar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Scrolls along the screen's vertical: a list turned a quarter turn (a sideways pager) does not.
bool isUpright(const View& view) {
    Point a = view.convertPointTo({0, 0}, nullptr), b = view.convertPointTo({0, 1}, nullptr);
    return std::abs(b.x - a.x) < 1e-6 && std::abs(b.y - a.y - 1) < 1e-6;
}

std::shared_ptr<ScrollView> enclosingScrollView(const TextField& field) {
    for (auto v = field.superview(); v && !v->isWindow(); v = v->superview())
        if (auto scroll = std::dynamic_pointer_cast<ScrollView>(v); scroll && scroll->isScrollEnabled() && isUpright(*scroll))
            return scroll;
    return nullptr;
}

bool isEditable(const TextField& field) {
    if (!field.isEnabled() || !field.window()) return false;
    for (const View* v = &field; v; v = v->superview().get())
        if (v->isHidden() || v->alpha() < 0.01 || !v->isUserInteractionEnabled()) return false;
    return true;
}

void collectFields(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<TextField>>& out) {
    if (view->isHidden()) return;
    if (auto field = std::dynamic_pointer_cast<TextField>(view); field && isEditable(*field)) out.push_back(field);
    for (auto& sub : view->subviews()) collectFields(sub, out);
}

Rect inWindow(const View& view) { return view.convertRectTo(view.bounds(), nullptr); }

}  // namespace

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
    // Switched on while a field is being edited: bring it into view now.
    if (on && Keyboard::shared().isVisible()) adjust(Keyboard::shared().frame());
}

void KeyboardManager::setShouldResignOnTouchOutside(bool on) {
    resignOnTouchOutside_ = on;
    if (!on) removeTap();
}

void KeyboardManager::setEnableAutoToolbar(bool on) {
    autoToolbar_ = on;
    updateToolbar();
}

void KeyboardManager::setShouldToolbarUsesTextFieldTintColor(bool on) {
    toolbarUsesFieldTint_ = on;
    refreshToolbarButtons();
}

void KeyboardManager::updateToolbar() {
    bool on = enabled_ && autoToolbar_;
    // While the keyboard is up this posts a frame change, which places the toolbar.
    Keyboard::shared().setToolbarEnabled(on);
    if (!on) removeToolbar();
}

Color KeyboardManager::toolbarTintColor() const {
    if (toolbarUsesFieldTint_)
        if (auto field = Keyboard::shared().activeField()) return field->tintColor();
    return Color::systemBlue();
}

void KeyboardManager::resignFirstResponder() {
    if (auto field = Keyboard::shared().activeField()) field->resignFirstResponder();
    if (auto current = Responder::currentFirstResponder()) current->resignFirstResponder();
}

// --- previous / next

std::vector<std::shared_ptr<TextField>> KeyboardManager::neighbourFields() const {
    auto field = Keyboard::shared().activeField();
    if (!field || !field->window()) return {};
    // The edited field's screen: the nearest view a controller owns.
    std::shared_ptr<View> screen;
    for (auto v = field->superview(); v && !v->isWindow(); v = v->superview()) {
        screen = v;
        if (std::dynamic_pointer_cast<ViewController>(v->owningController())) break;
    }
    if (!screen) return {field};
    std::vector<std::shared_ptr<TextField>> fields;
    collectFields(screen, fields);
    std::vector<std::pair<Rect, std::shared_ptr<TextField>>> placed;
    for (auto& f : fields) placed.emplace_back(inWindow(*f), f);
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        double ay = std::round(a.first.y()), by = std::round(b.first.y());
        if (ay != by) return ay < by;
        return a.first.x() < b.first.x();
    });
    fields.clear();
    for (auto& p : placed) fields.push_back(p.second);
    return fields;
}

bool KeyboardManager::canGoPrevious() const {
    auto fields = neighbourFields();
    auto it = std::find(fields.begin(), fields.end(), Keyboard::shared().activeField());
    return it != fields.end() && it != fields.begin();
}

bool KeyboardManager::canGoNext() const {
    auto fields = neighbourFields();
    auto it = std::find(fields.begin(), fields.end(), Keyboard::shared().activeField());
    return it != fields.end() && it + 1 != fields.end();
}

bool KeyboardManager::goPrevious() { return moveBy(-1); }
bool KeyboardManager::goNext() { return moveBy(1); }

bool KeyboardManager::moveBy(int step) {
    auto fields = neighbourFields();
    auto it = std::find(fields.begin(), fields.end(), Keyboard::shared().activeField());
    if (it == fields.end()) return false;
    // A field whose delegate refuses to begin is passed over.
    for (long i = (it - fields.begin()) + step; i >= 0 && i < static_cast<long>(fields.size()); i += step)
        if (fields[static_cast<size_t>(i)]->becomeFirstResponder()) return true;
    return false;
}

// --- keeping the field in view

void KeyboardManager::keyboardFrameChanged(const base::Notification& note) {
    if (!enabled_) return;
    auto& keyboard = Keyboard::shared();
    if (!keyboard.isVisible()) {
        restore();
        removeToolbar();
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

    // Scrolling first: it moves only what scrolls and keeps the rest of the screen in place.
    auto scroll = enclosingScrollView(*field);
    if (scrolled_.lock() != scroll) restoreScrollView();
    if (scroll) scrollIntoView(scroll, *field, keyboardFrame, current);

    Rect f = inWindow(*field);
    double maxY = f.maxY() - current, minY = f.y() - current;
    double shift = std::min(0.0, keyboardFrame.y() - distance_ - maxY);
    // Never so far that the field's top goes under the status bar.
    double limit = std::min(0.0, Window::statusBarHeight - minY);
    shift = std::max(shift, limit);
    window->shiftViewForKeyboard(top, shift);
    shiftedWindow_ = window;
    placeToolbar(window, keyboardFrame);
}

// Positions below are as they would be with the screen not moved (`shift` undone).
void KeyboardManager::scrollIntoView(const std::shared_ptr<ScrollView>& scroll, const TextField& field,
                                     const Rect& keyboardFrame, double shift) {
    if (!scrolled_.lock()) {
        scrolled_ = scroll;
        savedInset_ = scroll->contentInset();
    }
    Rect visible = inWindow(*scroll);
    visible.origin.y -= shift;
    // Room to scroll the content's end out from under the keyboard.
    EdgeInsets inset = savedInset_;
    inset.bottom = std::max(savedInset_.bottom, visible.maxY() - keyboardFrame.y());
    scroll->setContentInset(inset);
    givenInset_ = inset;

    Rect f = inWindow(field);
    f.origin.y -= shift;
    double limit = keyboardFrame.y() - distance_;
    double viewTop = std::max(visible.y() + inset.top, Window::statusBarHeight);
    double delta = 0;
    // Just enough to clear the keyboard, never so far that the field's top leaves the view.
    if (f.maxY() > limit) delta = std::min(f.maxY() - limit, f.y() - viewTop);
    else if (f.y() < viewTop) delta = f.y() - viewTop;
    if (delta == 0) return;
    Point offset = scroll->contentOffset();
    offset.y = std::clamp(offset.y + delta, scroll->minContentOffset().y, scroll->maxContentOffset().y);
    scroll->setContentOffset(offset);
}

void KeyboardManager::restore() {
    auto window = shiftedWindow_.lock();
    shiftedWindow_.reset();
    if (window) window->shiftViewForKeyboard(window->keyboardShiftedView(), 0);
    restoreScrollView();
}

void KeyboardManager::restoreScrollView() {
    auto scroll = scrolled_.lock();
    scrolled_.reset();
    // An inset someone else has set since is theirs to keep.
    if (!scroll || !(scroll->contentInset() == givenInset_)) return;
    scroll->setContentInset(savedInset_);
    Point offset = scroll->contentOffset();
    Point clamped = offset;
    clamped.y = std::clamp(offset.y, scroll->minContentOffset().y, scroll->maxContentOffset().y);
    if (!(clamped == offset)) scroll->setContentOffset(clamped);
}

// --- the toolbar

std::shared_ptr<KeyboardToolbar> KeyboardManager::toolbar() const {
    return toolbar_ && toolbar_->superview() ? toolbar_ : nullptr;
}

void KeyboardManager::placeToolbar(const std::shared_ptr<Window>& window, const Rect& keyboardFrame) {
    if (!Keyboard::shared().hasToolbar()) {
        removeToolbar();
        return;
    }
    if (!toolbar_) {
        toolbar_ = KeyboardToolbar::create();
        toolbar_->setActions([this] { goPrevious(); }, [this] { goNext(); }, [this] { resignFirstResponder(); });
    }
    toolbar_->setFrame(Rect(keyboardFrame.x(), keyboardFrame.y(), keyboardFrame.width(), Keyboard::toolbarHeight));
    if (toolbar_->superview() != window) {
        toolbar_->removeFromSuperview();
        window->addSubview(toolbar_);
    } else {
        window->bringSubviewToFront(toolbar_);
    }
    // Its buttons take touches from the moment the keys show, before anything is drawn.
    toolbar_->layoutIfNeeded();
    Keyboard::shared().setToolbarView(toolbar_);
    refreshToolbarButtons();
}

void KeyboardManager::removeToolbar() {
    if (toolbar_) toolbar_->removeFromSuperview();
    Keyboard::shared().setToolbarView(nullptr);
}

void KeyboardManager::refreshToolbarButtons() {
    if (!toolbar()) return;
    toolbar_->setButtonTint(toolbarTintColor());
    toolbar_->setCanGoPrevious(canGoPrevious());
    toolbar_->setCanGoNext(canGoNext());
}

// --- tap outside

void KeyboardManager::installTap(const std::shared_ptr<Window>& window) {
    if (tapWindow_.lock() == window && tap_) return;
    removeTap();
    tap_ = TapGestureRecognizer::create([this](GestureRecognizer& gesture) {
        if (!enabled_ || !resignOnTouchOutside_) return;
        // The toolbar belongs to the keyboard: a tap on it (a disabled arrow) keeps editing.
        if (auto bar = toolbar(); bar && bar->pointInside(gesture.locationInView(bar.get()))) return;
        resignFirstResponder();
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
    removeToolbar();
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
