/*
 * Lazily builds a view for the controller, drives appearance callbacks through a small state
 * machine that ignores repeats, and keeps the containment and modal-presentation links. Modal
 * links hang on the outermost parent, the presentation host. presentViewController and
 * dismissPresented start appearance transitions at once. They finish those transitions, then run
 * the completion, on the main run loop after transitionDuration, or on the next turn when not
 * animated. Strong links point downward (view_, children_, presented_), while parent_, presenting_
 * and window_ are weak. Window is told whenever the presentation chain changes.
 */
#include "platform/ui/ViewController.h"

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Activity.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {
// Runs after a presentation's transition; a throwing block is logged, never propagated.
void afterTransition(bool animated, std::function<void()> task) {
    auto guarded = [task = std::move(task)] {
        try {
            task();
        } catch (const std::exception& e) {
            base::Log::write(std::string("presentation completion failed: ") + e.what());
        }
    };
    if (animated) {
        Activity::hold(ViewController::transitionDuration, "a presentation");
        // Delayed by transitionDuration (0.3 s) so the end-of-appearance calls and the completion
        // land after the animation.
        base::RunLoop::main().postDelayed(ViewController::transitionDuration, std::move(guarded));
    } else {
        base::RunLoop::main().post(std::move(guarded));
    }
}
}  // namespace

std::shared_ptr<ViewController> ViewController::create() { return std::make_shared<ViewController>(); }

ViewController::ViewController() : navigationItem_(std::make_shared<NavigationItem>()) {}

ViewController::~ViewController() = default;

std::shared_ptr<View> ViewController::view() {
    // loading_ stops recursion: a view() call made from inside loadView() returns the current
    // view_, which may still be null.
    if (view_ || loading_) return view_;
    loading_ = true;
    loadView();
    // A loadView() override that sets no view still ends with a plain screen-sized view, so view()
    // returns non-null once loading finishes.
    if (!view_) view_ = View::create(Screen::main().bounds());
    view_->setOwningController(weak_from_this());
    loading_ = false;
    // Runs after loading_ is cleared, so view() inside viewDidLoad returns the loaded view instead
    // of re-entering.
    viewDidLoad();
    return view_;
}

void ViewController::loadView() { view_ = View::create(Screen::main().bounds()); }

void ViewController::setView(std::shared_ptr<View> view) {
    if (view_ == view) return;
    // Clears the old view's owner only if it still points here; a view already handed to another
    // controller keeps its new owner.
    if (view_ && view_->owningController().get() == this) view_->setOwningController({});
    view_ = std::move(view);
    if (view_) view_->setOwningController(weak_from_this());
}

void ViewController::setTitle(const std::string& title) {
    title_ = title;
    navigationItem_->setTitle(title);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // Starts at the parent, not this controller, so a NavigationController asking gets an
    // enclosing one, never itself.
    for (auto p = parent_.lock(); p; p = p->parent_.lock())
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
    return nullptr;
}

// --- appearance

std::vector<std::shared_ptr<ViewController>> ViewController::childrenForAppearance() const {
    std::vector<std::shared_ptr<ViewController>> out;
    // Without a loaded view no child hears appearance calls.
    if (!view_) return out;
    for (auto& c : children_)
        if (c->view_ && c->view_->isDescendantOf(view_.get())) out.push_back(c);
    return out;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    // Repeats are dropped, but a reversal is not: a controller that is appearing accepts
    // begin(false) and becomes disappearing.
    if (appearing && (appearance_ == Appearance::appearing || appearance_ == Appearance::appeared)) return;
    if (!appearing && (appearance_ == Appearance::disappearing || appearance_ == Appearance::disappeared)) return;
    // Holds a strong reference while overridden callbacks run, in case one drops this controller's
    // last owner.
    auto keep = shared();
    appearanceAnimated_ = animated;
    appearance_ = appearing ? Appearance::appearing : Appearance::disappearing;
    if (appearing) {
        loadViewIfNeeded();
        viewWillAppear(animated);
    } else {
        viewWillDisappear(animated);
    }
    for (auto& c : childrenForAppearance()) c->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    if (appearance_ != Appearance::appearing && appearance_ != Appearance::disappearing) return;
    auto keep = shared();
    // The animated flag comes from the matching begin call.
    bool appearing = appearance_ == Appearance::appearing;
    appearance_ = appearing ? Appearance::appeared : Appearance::disappeared;
    if (appearing)
        viewDidAppear(appearanceAnimated_);
    else
        viewDidDisappear(appearanceAnimated_);
    // Calls every child, not just childrenForAppearance(); children not mid-transition return
    // early at the check above.
    for (auto& c : children_) c->endAppearanceTransition();
}

// --- presentation

std::shared_ptr<ViewController> ViewController::presentationHost() {
    // Climbs to the outermost parent, so a child inside a navigation stack presents from, and
    // reports the presentations of, that container.
    auto host = shared();
    while (host) {
        auto p = host->parent_.lock();
        if (!p) break;
        host = p;
    }
    return host;
}

const ViewController* ViewController::presentationHostConst() const {
    const ViewController* host = this;
    while (auto p = host->parent_.lock()) host = p.get();
    return host;
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    return presentationHostConst()->presented_;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    return presentationHostConst()->presenting_.lock();
}

std::shared_ptr<ViewController> ViewController::topPresentedViewController() {
    auto top = presentationHost();
    while (top->presented_) top = top->presented_;
    return top;
}

std::shared_ptr<Window> ViewController::window() const {
    const ViewController* host = presentationHostConst();
    if (auto w = host->window_.lock()) return w;
    // A presented controller has no window_ of its own; it takes its presenter's window,
    // recursively.
    if (auto presenter = host->presenting_.lock()) return presenter->window();
    return nullptr;
}

void ViewController::notifyWindowPresentationChanged() {
    if (auto w = window()) w->presentationChanged();
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           std::function<void()> completion) {
    auto host = presentationHost();
    if (!host || !controller) return;
    if (host->presented_) {
        base::Log::write("Warning: Attempt to present " + controller->className() + " on " + host->className() +
                         " which is already presenting " + host->presented_->className());
        return;
    }
    // Refuses a controller that is the host, already presented, a child, or a window's root.
    if (controller == host || controller->presenting_.lock() || controller->parent_.lock() ||
        controller->window_.lock()) {
        base::Log::write("Warning: Attempt to present " + controller->className() + " on " + host->className() +
                         " which is already shown elsewhere");
        return;
    }
    // Links are set before the transitions begin, so the new controller's window() already
    // resolves through presenting_.
    host->presented_ = controller;
    controller->presenting_ = host;
    controller->loadViewIfNeeded();

    auto win = host->window();
    bool visible = win && win->isVisible();
    // Only fullScreen makes the host disappear; over styles leave it appeared.
    bool covers = controller->presentationStyle_ == ModalPresentationStyle::fullScreen;
    if (win) win->presentationChanged();
    if (visible && covers) host->beginAppearanceTransition(false, animated);
    // With no visible window no appearance calls are made, neither now nor in the delayed task.
    if (visible) controller->beginAppearanceTransition(true, animated);

    afterTransition(animated, [host, controller, visible, covers, completion = std::move(completion)] {
        if (visible && covers) host->endAppearanceTransition();
        if (visible) controller->endAppearanceTransition();
        if (completion) completion();
    });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    auto host = presentationHost();
    // A host that presents dismisses its own chain; a host that was presented asks its presenter
    // to dismiss it.
    if (host->presented_) {
        host->dismissPresented(animated, std::move(completion));
    } else if (auto presenter = host->presenting_.lock()) {
        presenter->dismissPresented(animated, std::move(completion));
    }
    // Neither presenting nor presented: nothing to dismiss, and the completion does not run.
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion) {
    // A second dismiss during a transition is dropped, and its completion never runs.
    if (dismissing_ || !presented_) return;
    dismissing_ = true;
    auto self = shared();
    std::vector<std::shared_ptr<ViewController>> chain;
    // Collects every controller stacked above, e.g. A presents B presents C gives chain [B, C].
    for (auto c = presented_; c; c = c->presented_) chain.push_back(c);

    auto win = window();
    bool visible = win && win->isVisible();
    if (visible) {
        // Starts from the top (C, then B), then this controller appears; with an over style it is
        // still appeared, so that begin is skipped.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->beginAppearanceTransition(false, animated);
        beginAppearanceTransition(true, animated);
    }
    afterTransition(animated, [self, chain, visible, completion = std::move(completion)] {
        if (visible) {
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->endAppearanceTransition();
            self->endAppearanceTransition();
        }
        // Links are cleared only after the end calls, so window() still resolves while they run.
        for (auto& c : chain) {
            c->presenting_.reset();
            c->presented_.reset();
        }
        self->presented_.reset();
        self->dismissing_ = false;
        self->notifyWindowPresentationChanged();
        if (completion) completion();
    });
}

// --- containment

void ViewController::attachChild(const std::shared_ptr<ViewController>& child) {
    if (!child || child.get() == this) return;
    if (auto old = child->parent_.lock()) {
        // Adding an existing child again keeps its position.
        if (old.get() == this) return;
        // A child moving from another parent is detached there first.
        old->detachChild(child);
    }
    children_.push_back(child);
    child->parent_ = shared();
}

void ViewController::detachChild(const std::shared_ptr<ViewController>& child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    child->parent_.reset();
    children_.erase(it);
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) { attachChild(child); }

void ViewController::removeFromParentViewController() {
    if (auto p = parent_.lock()) p->detachChild(shared());
}

void ViewController::collectHierarchy(std::vector<std::shared_ptr<ViewController>>& out) {
    out.push_back(shared());
    // Order is depth-first: this controller, each child's subtree, then the presented subtree.
    auto children = children_;
    for (auto& c : children) c->collectHierarchy(out);
    if (presented_) presented_->collectHierarchy(out);
}

// --- responder chain

std::shared_ptr<Responder> ViewController::nextResponder() const {
    // Order: the view's superview, then the parent controller, then the window.
    if (view_)
        if (auto s = view_->superview()) return s;
    if (auto p = parent_.lock()) return p;
    return window();
}

Touches ViewController::touchesForNextResponder(const Touches& touches) const {
    if (!view_) return touches;
    // Points move into the superview's coordinates only when the superview is next; for the parent
    // or the window they pass unchanged.
    auto s = view_->superview();
    if (!s) return touches;
    Touches out;
    out.reserve(touches.size());
    for (auto& p : touches) out.push_back(view_->convertPointTo(p, s.get()));
    return out;
}

}  // namespace ui
