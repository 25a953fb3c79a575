/*
 * Keeps a stack of child controllers and shows only the top one's view beneath a shared
 * NavigationBar. Push, the pops and setViewControllers each first settle any pending animated
 * transition, then change the child list, then call transition, which sends the appearance calls,
 * re-lays the view through layoutContent and points the bar at the new top item. The private
 * NavigationView calls layoutContent on each of its layout passes, so layout follows both stack
 * changes and resizes. An animated transition parks its end calls in pendingFinish_ and runs them
 * from a delayed run-loop task tagged with transitionSeq_.
 */
#include "platform/ui/NavigationController.h"

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Activity.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace ui {

namespace {
// The navigation controller's own view: lays the bar and the top screen out.
class NavigationView : public View {
public:
    // Holds its owner weakly, so the view never keeps the controller alive; if the owner is gone
    // or is not a NavigationController, layout does nothing.
    NavigationView(Rect frame, std::weak_ptr<Responder> owner) : View(frame), owner_(std::move(owner)) {}
    std::string className() const override { return "NavigationView"; }
    void layoutSubviews() override {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(owner_.lock())) nav->layoutContent();
    }

private:
    std::weak_ptr<Responder> owner_;
};
}  // namespace

std::shared_ptr<NavigationController> NavigationController::create(std::shared_ptr<ViewController> root) {
    auto nav = std::make_shared<NavigationController>();
    // The root goes in unanimated; before the view loads, layoutContent returns early and only the
    // bar's item is set.
    if (root) nav->pushViewController(root, false);
    return nav;
}

NavigationController::NavigationController() {
    // Sized to the screen width before any view exists; layoutContent later resizes it to the
    // navigation view's width.
    bar_ = NavigationBar::create(Rect(0, 0, Screen::main().size().width, NavigationBar::height));
}

void NavigationController::loadView() {
    auto v = std::make_shared<NavigationView>(Screen::main().bounds(), weak_from_this());
    v->setBackgroundColor(Color::whiteColor());
    v->addSubview(bar_);
    setView(v);
    // Controllers pushed before the view existed could not be placed, so the top screen is laid in
    // now.
    layoutContent();
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    auto& stack = viewControllers();
    return stack.empty() ? nullptr : stack.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    if (auto p = presentedViewController()) return p;
    return topViewController();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearance() const {
    auto top = topViewController();
    // Only the top screen gets appearance calls forwarded; screens underneath stay off screen.
    if (!top) return {};
    return {top};
}

Rect NavigationController::contentFrameFor(const ViewController& controller) const {
    auto v = viewIfLoaded();
    Size size = v ? v->bounds().size : Screen::main().size();
    // Example: in a 320x568 view with the bar shown and no top edge extension the result is (0,
    // 64, 320, 504); the height is clamped at 0 when the view is shorter than the bar.
    if (barHidden_ || (controller.edgesForExtendedLayout() & rectEdgeTop)) return Rect(0, 0, size.width, size.height);
    return Rect(0, NavigationBar::height, size.width, std::max(0.0, size.height - NavigationBar::height));
}

void NavigationController::layoutContent() {
    auto v = viewIfLoaded();
    if (!v) return;
    Rect barFrame(0, 0, v->bounds().width(), NavigationBar::height);
    if (bar_->frame() != barFrame) bar_->setFrame(barFrame);
    bar_->setHidden(barHidden_);
    // Re-adds the bar if it was detached, so it is always a subview before the top screen is
    // inserted below it.
    if (bar_->superview() != v) v->addSubview(bar_);
    auto top = topViewController();
    if (shownTop_ && shownTop_ != top) {
        // The previous top's view is removed only while it still sits in this view, leaving it
        // alone if it has moved elsewhere.
        if (auto old = shownTop_->viewIfLoaded(); old && old->superview() == v) old->removeFromSuperview();
    }
    // Remembered so the next layout knows whose view to take out when the top changes.
    shownTop_ = top;
    if (!top) return;
    auto tv = top->view();
    // Inserting below the bar keeps the bar drawn over a screen that extends under it.
    if (tv->superview() != v) v->insertSubviewBelow(tv, bar_);
    Rect f = contentFrameFor(*top);
    if (tv->frame() != f) tv->setFrame(f);
    adjustScrollInsets(*top);
}

void NavigationController::adjustScrollInsets(ViewController& top) {
    // A screen laid out under the bar gets its main scroll view's top inset set to the bar's
    // height, as the phone does; the inset goes again when the bar hides.
    if (!top.automaticallyAdjustsScrollViewInsets() || !(top.edgesForExtendedLayout() & rectEdgeTop)) return;
    auto tv = top.viewIfLoaded();
    if (!tv) return;
    auto scroll = std::dynamic_pointer_cast<ScrollView>(tv);
    // The scroll view is either the top view itself or its first subview; deeper ones are not
    // searched.
    if (!scroll && !tv->subviews().empty()) scroll = std::dynamic_pointer_cast<ScrollView>(tv->subviews().front());
    if (!scroll) return;
    double wanted = barHidden_ ? 0 : NavigationBar::height;
    EdgeInsets inset = scroll->contentInset();
    if (inset.top == wanted) return;
    double old = inset.top;
    inset.top = wanted;
    scroll->setContentInset(inset);
    // The offset follows only when the content rested at the top of the old inset: with inset 0
    // and offset y 0, showing the bar sets the inset to 64 and the offset y to -64; a scrolled
    // position is kept.
    if (scroll->contentOffset().y == -old) scroll->setContentOffset(Point{scroll->contentOffset().x, -wanted});
}

void NavigationController::updateBar() {
    auto top = topViewController();
    if (!top) {
        bar_->setItem(nullptr, nullptr);
        return;
    }
    std::function<void()> back;
    // A back action exists only with something beneath the top screen; it captures the controller
    // weakly so the bar does not own it, and pops with animation.
    if (viewControllers().size() > 1) {
        std::weak_ptr<Responder> weakSelf = weak_from_this();
        back = [weakSelf] {
            if (auto nav = std::dynamic_pointer_cast<NavigationController>(weakSelf.lock())) nav->popViewController(true);
        };
    }
    bar_->setItem(top->navigationItemPtr(), back);
}

void NavigationController::finishPendingTransition() {
    if (!pendingFinish_) return;
    // Cleared before the call, so a push or pop made from an end-appearance callback finds nothing
    // pending and the same end calls never run twice.
    auto finish = std::move(pendingFinish_);
    pendingFinish_ = nullptr;
    finish();
}

void NavigationController::transition(const std::shared_ptr<ViewController>& from,
                                      const std::shared_ptr<ViewController>& to, bool animated) {
    auto keep = sharedAs<NavigationController>();
    bool visible = isAppearingOrAppeared();
    // When the top is unchanged (e.g. setViewControllers keeping the same last controller) no
    // appearance calls are sent, though layout and the bar are still refreshed.
    bool changes = from != to;
    // Appearance calls go only to a controller that is on screen; off screen the stack changes
    // silently.
    if (visible && changes) {
        if (from) from->beginAppearanceTransition(false, animated);
        if (to) to->beginAppearanceTransition(true, animated);
    }
    layoutContent();
    updateBar();
    if (!visible || !changes) return;
    auto finish = [from, to] {
        if (from) from->endAppearanceTransition();
        if (to) to->endAppearanceTransition();
    };
    if (!animated) {
        finish();
        return;
    }
    pendingFinish_ = finish;
    Activity::hold(transitionDuration);
    // Each animated transition gets a new number; a delayed task whose transition was already
    // finished by a later push or pop sees a different number and does nothing, so it cannot end
    // the newer transition early.
    auto seq = ++transitionSeq_;
    std::weak_ptr<Responder> weakSelf = weak_from_this();
    base::RunLoop::main().postDelayed(transitionDuration, [weakSelf, seq] {
        auto nav = std::dynamic_pointer_cast<NavigationController>(weakSelf.lock());
        if (nav && nav->transitionSeq_ == seq) nav->finishPendingTransition();
    });
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    if (!controller) return;
    auto& stack = viewControllers();
    // Rejects a controller already on the stack, one presented elsewhere, and the navigation
    // controller itself, logging and leaving the stack unchanged.
    if (std::find(stack.begin(), stack.end(), controller) != stack.end() || controller->presentingViewController() ||
        controller.get() == this) {
        base::Log::write("Pushing a view controller that is already shown is not supported (" + controller->className() +
                         ")");
        return;
    }
    // Settling the previous transition first keeps its end calls ahead of the new begin calls.
    finishPendingTransition();
    auto from = topViewController();
    attachChild(controller);
    transition(from, controller, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    // The root is never popped.
    if (viewControllers().size() <= 1) return nullptr;
    finishPendingTransition();
    auto popped = topViewController();
    detachChild(popped);
    transition(popped, topViewController(), animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    // A copy, because detachChild changes the live list while the popped screens are detached
    // below.
    auto stack = viewControllers();
    auto it = std::find(stack.begin(), stack.end(), controller);
    // Example: for stack [A, B, C, D], popping to B answers [C, D] and transitions from D to B;
    // popping to D or to a controller not on the stack answers an empty list.
    if (it == stack.end() || controller == stack.back()) return {};
    finishPendingTransition();
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack.end());
    auto from = stack.back();
    for (auto& p : popped) detachChild(p);
    transition(from, controller, animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
    // An empty stack answers an empty list without touching anything.
    if (viewControllers().empty()) return {};
    return popToViewController(viewControllers().front(), animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    finishPendingTransition();
    auto from = topViewController();
    auto old = viewControllers();
    for (auto& c : old) detachChild(c);
    // Null entries and the navigation controller itself are skipped, so the new stack may be
    // shorter than the list given.
    for (auto& c : controllers)
        if (c && c.get() != this) attachChild(c);
    transition(from, topViewController(), animated);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    (void)animated;
    barHidden_ = hidden;
    bar_->setHidden(hidden);
    // Re-lays the top screen so its frame and scroll inset follow the bar's new state.
    layoutContent();
}

}  // namespace ui
