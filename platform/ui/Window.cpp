/*
 * Keeps a root view controller and stacks the views of its presentation chain as the window's
 * lowest subviews, in chain order, so any other subviews stay above them. presentationChanged
 * re-stacks those views and records them weakly, and layoutSubviews later re-applies their frames.
 * A keyboard shift, held in shifted_ and shift_, feeds frameFor, so layout keeps the shifted view
 * raised. Swapping the root and first showing the window wrap the re-stacking in begin/end
 * appearance calls, and those calls run only while the window is visible.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/Painter.h"
#include "platform/ui/Renderer.h"

#include <algorithm>

namespace ui {

std::shared_ptr<Window> Window::create(Rect frame) { return std::make_shared<Window>(frame); }

Window::Window(Rect frame) : View(frame) {}

Window::~Window() = default;

// Follows the presented_ links from root: A presenting B presenting C gives [A, B, C], and a null
// root gives an empty chain.
std::vector<std::shared_ptr<ViewController>> Window::chainOf(const std::shared_ptr<ViewController>& root) const {
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto c = root; c; c = c->presented_) chain.push_back(c);
    return chain;
}

std::shared_ptr<ViewController> Window::topViewController() const {
    return root_ ? root_->topPresentedViewController() : nullptr;
}

void Window::setRootViewController(const std::shared_ptr<ViewController>& controller) {
    if (controller == root_) return;
    // The shared handle becomes the new root's window and also holds this window for the whole
    // swap.
    auto keep = sharedAs<Window>();
    auto old = root_;
    auto oldChain = chainOf(old);
    auto newChain = chainOf(controller);
    if (visible_) {
        // Old controllers begin disappearing from the top down and new ones begin appearing from
        // the root up, before any view moves; the end calls come after re-stacking. A hidden
        // window swaps roots without life-cycle calls.
        for (auto it = oldChain.rbegin(); it != oldChain.rend(); ++it) (*it)->beginAppearanceTransition(false, false);
        for (auto& c : newChain) c->beginAppearanceTransition(true, false);
    }
    if (old) old->window_.reset();
    root_ = controller;
    if (root_) {
        root_->window_ = keep;
        // The view must exist before presentationChanged asks each controller in the chain for it.
        root_->loadViewIfNeeded();
    }
    presentationChanged();
    if (visible_) {
        for (auto it = oldChain.rbegin(); it != oldChain.rend(); ++it) (*it)->endAppearanceTransition();
        for (auto& c : newChain) c->endAppearanceTransition();
    }
}

void Window::presentationChanged() {
    std::vector<std::shared_ptr<View>> views;
    for (auto& c : chainOf(root_)) views.push_back(c->view());
    // Only views this method placed earlier and that have left the chain are removed, so alerts
    // and other subviews stay.
    for (auto& weak : controllerViews_) {
        auto v = weak.lock();
        if (v && v->superview().get() == this && std::find(views.begin(), views.end(), v) == views.end())
            v->removeFromSuperview();
    }
    for (size_t i = 0; i < views.size(); ++i) {
        auto& v = views[i];
        if (v->frame() != frameFor(v)) v->setFrame(frameFor(v));
        // Chain view i belongs at subview index i; one already there is left alone, and any other
        // is moved, with the index clamped to the subview count. Example: chain [A, B] and
        // subviews [A, alert]: A stays, B goes in at 1, giving [A, B, alert].
        bool inPlace = v->superview().get() == this && i < subviews().size() && subviews()[i] == v;
        if (inPlace) continue;
        if (v->superview()) v->removeFromSuperview();
        insertSubview(v, std::min(i, subviews().size()));
    }
    // Weak records let layout and the next re-stack know these views without keeping them alive.
    controllerViews_.assign(views.begin(), views.end());
}

void Window::layoutSubviews() {
    for (auto& weak : controllerViews_)
        if (auto v = weak.lock(); v && v->superview().get() == this && v->frame() != frameFor(v))
            v->setFrame(frameFor(v));
}

Rect Window::frameFor(const std::shared_ptr<View>& controllerView) const {
    auto shifted = shifted_.lock();
    // Only the shifted view is offset, by shift_, which is zero or negative, so it moves up.
    return shifted && shifted == controllerView ? bounds().offsetBy(0, shift_) : bounds();
}

void Window::shiftViewForKeyboard(const std::shared_ptr<View>& view, double dy) {
    // A positive dy becomes 0, which puts the view back.
    dy = std::min(0.0, dy);
    auto old = shifted_.lock();
    // A different view takes over, so the old one first gets back its full shift; shift_ then
    // restarts at 0 so the new view gets all of dy.
    if (old && old != view && old->superview().get() == this) old->setFrame(old->frame().offsetBy(0, -shift_));
    if (old != view) shift_ = 0;
    // A null view, or one that is not a direct subview, only clears the shift state.
    if (!view || view->superview().get() != this) {
        shifted_.reset();
        shift_ = 0;
        return;
    }
    // The move is relative to the current shift: with shift_ -50 and dy -80 the view moves by -30,
    // to -80 in all.
    view->setFrame(view->frame().offsetBy(0, dy - shift_));
    shifted_ = view;
    shift_ = dy;
    if (dy == 0) shifted_.reset();
}

void Window::makeKeyAndVisible() {
    auto self = sharedAs<Window>();
    // Without a shared owner nothing happens, not even the status bar setup.
    if (!self) return;
    Renderer::setStatusBarDrawer([](Painter& painter, const Rect& rootBounds) { drawStatusBar(painter, rootBounds); },
                                 [] { return static_cast<uint64_t>(Application::shared().shownStatusBarStyle()); });
    Application::shared().addWindow(self);
    makeKeyWindow();
    setHidden(false);
    // Appearance calls run only on the first show; later calls only make the window key and unhide
    // it.
    if (visible_) return;
    visible_ = true;
    presentationChanged();
    auto chain = chainOf(root_);
    for (auto& c : chain) c->beginAppearanceTransition(true, false);
    for (auto& c : chain) c->endAppearanceTransition();
}

void Window::makeKeyWindow() {
    if (auto self = sharedAs<Window>()) Application::shared().setKeyWindow(self);
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow().get() == this; }

void Window::drawStatusBar(Painter& painter, const Rect& rootBounds) {
    Color ink = Application::shared().shownStatusBarStyle() == StatusBarStyle::lightContent ? Color::whiteColor()
                                                                                       : Color::black();
    Rect strip(0, 0, rootBounds.width(), statusBarHeight);
    Painter::TextStyle style;
    style.font = Font::boldSystemFont(12);
    style.color = ink;
    style.alignment = TextAlignment::center;
    painter.drawText("9:41", strip, style);
    // The battery: an outline with its charge.
    Rect battery(rootBounds.width() - 32, 6, 24, 10);
    painter.strokeRoundedRect(battery, 2, 1, ink);
    painter.fillRect(Rect(battery.x() + 2, battery.y() + 2, battery.width() - 4, battery.height() - 4), ink);
    painter.fillRect(Rect(battery.maxX(), battery.y() + 3, 1.5, 4), ink);
}

}  // namespace ui
