/*
 * Implements the view tree. Geometry is kept as bounds, center and transform, and the frame is
 * derived from them. The file also covers subview insertion and removal with their superview and
 * window hooks, hit testing, coordinate conversion, layout, and implicit animations. State shared
 * by all views lives in this file: a process-wide change counter that every visual change bumps, a
 * stack of enclosing animate-block parameters that property setters read, the spans of running
 * animate blocks, and a list of windows waiting for a single posted layout pass. Setters must run
 * inside animate's changes callback for animateProperty to find a context and record an animation.
 */
#include "platform/ui/View.h"

#include "platform/base/Clock.h"
#include "platform/base/ResetRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Activity.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Layer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace ui {

namespace {

// Bumped by markTreeChanged and read by treeGeneration; a reader that sees the same value as
// before can assume nothing visual changed in between.
std::atomic<uint64_t> generation{1};

// Parameters of one enclosing animate block; animateProperty uses only the innermost one, at the
// back of contextStack.
struct AnimationContext {
    double duration = 0;
    double delay = 0;
    AnimationCurve curve = AnimationCurve::easeInOut;
};
std::vector<AnimationContext> contextStack;  // main thread only
// A depth rather than a flag, so nested performWithoutAnimation calls keep animations off until
// the outermost call returns.
int withoutAnimationDepth = 0;
bool animationsEnabled = true;
// As on the phone, windows lay out at the end of a run-loop turn whether a frame is drawn or
// not: a list makes its cells then, and what a cell starts (a page's delayed first load) must
// not wait for a screen to be drawn or searched, which never happens headless. One pass is
// posted for all of them; a pass dropped with the loop's tasks lets the next change post again.
std::vector<std::weak_ptr<Responder>> windowsToLayOut;  // main thread only
// Points at a token owned only by the posted task. It stays unexpired while that task is queued,
// and it expires when the task runs (reset) or is destroyed unrun.
std::weak_ptr<int> layoutPassPosted;

void scheduleLayoutPass(const std::weak_ptr<Responder>& window) {
    // Compares control blocks through owner_before, so an entry matches even after its window has
    // expired, and nothing has to be locked.
    auto same = [&](const std::weak_ptr<Responder>& w) { return !w.owner_before(window) && !window.owner_before(w); };
    if (std::none_of(windowsToLayOut.begin(), windowsToLayOut.end(), same)) windowsToLayOut.push_back(window);
    // A pass is already queued; the window added above is picked up by it.
    if (!layoutPassPosted.expired()) return;
    auto pass = std::make_shared<int>(0);
    layoutPassPosted = pass;
    base::RunLoop::main().post([pass] {
        // A change made while laying out asks for a pass of its own.
        layoutPassPosted.reset();
        // The list is taken before any layout runs, so a window that asks again during
        // layoutIfNeeded lands in a fresh list and gets a freshly posted pass instead of changing
        // the vector being iterated.
        auto windows = std::exchange(windowsToLayOut, {});
        for (auto& weak : windows)
            if (auto window = weak.lock()) std::static_pointer_cast<View>(window)->layoutIfNeeded();
    });
}

// Clock spans of the animate blocks still running (a span starting in the future is stale:
// the clock was set back, as tests do).
std::vector<std::pair<double, double>> blockSpans;

// Splits `delta` over the flexible parts in proportion to their current sizes.
void distribute(double delta, bool f0, bool f1, bool f2, double& v0, double& v1, double& v2) {
    // Negative sizes weigh as zero. Example: delta 30 with flexible left 10 and width 20 gives
    // total 30, so left gains 10 and width gains 20. If every flexible part is 0, the delta is
    // split evenly (15 each for two parts).
    double parts[3] = {f0 ? std::max(0.0, v0) : 0, f1 ? std::max(0.0, v1) : 0, f2 ? std::max(0.0, v2) : 0};
    bool flex[3] = {f0, f1, f2};
    int count = f0 + f1 + f2;
    if (count == 0) return;
    double total = parts[0] + parts[1] + parts[2];
    double* vs[3] = {&v0, &v1, &v2};
    for (int i = 0; i < 3; ++i) {
        if (!flex[i]) continue;
        *vs[i] += total > 0 ? delta * parts[i] / total : delta / count;
    }
}

}  // namespace

std::shared_ptr<View> View::create(Rect frame) { return std::make_shared<View>(frame); }

// The layer gets a back pointer to this view. Example: frame (10,20,100,50) gives bounds
// (0,0,100,50) and center (60,45).
View::View(Rect frame) : layer_(std::make_unique<Layer>(this)) {
    bounds_ = Rect(0, 0, frame.width(), frame.height());
    center_ = {frame.midX(), frame.midY()};
    markTreeChanged();
}

// superview_ and a recognizer's view_ are raw pointers. They are cleared only when they still
// point here, since a child may already have moved to another view.
View::~View() {
    for (auto& sub : subviews_) {
        if (sub->superview_ == this) sub->superview_ = nullptr;
    }
    for (auto& r : gestureRecognizers_) {
        if (r->view_ == this) r->view_ = nullptr;
    }
    markTreeChanged();
}

// ---------------------------------------------------------------- geometry

Rect View::frame() const {
    double w = bounds_.width(), h = bounds_.height();
    // With no transform the bounds are centred on center: center (60,45) with 100×50 bounds gives
    // (10,20,100,50).
    if (transform_.isIdentity()) return Rect(center_.x - w / 2, center_.y - h / 2, w, h);
    // The transform acts about the bounds' midpoint; the result is the bounding box of the
    // transformed rectangle, shifted to center.
    Rect r = transform_.apply(Rect(-w / 2, -h / 2, w, h));
    return r.offsetBy(center_.x, center_.y);
}

void View::setFrame(const Rect& f) {
    setCenter({f.midX(), f.midY()});
    if (transform_.isIdentity()) {
        setBoundsSize(f.size);
        return;
    }
    // Solve |a|w + |c|h = W, |b|w + |d|h = H for the untransformed size.
    double a = std::fabs(transform_.a), b = std::fabs(transform_.b), c = std::fabs(transform_.c),
           d = std::fabs(transform_.d);
    double det = a * d - c * b;
    // A singular system (for example a 45° rotation, where a=b=c=d) leaves the size unchanged;
    // only the center moved. Example of the solve: scale 2 with frame 200×100 gives det 4, w =
    // 400/4 = 100, h = 200/4 = 50.
    if (std::fabs(det) < 1e-9) return;
    double w = (f.width() * d - c * f.height()) / det;
    double h = (a * f.height() - b * f.width()) / det;
    setBoundsSize({std::max(0.0, w), std::max(0.0, h)});
}

void View::setBoundsSize(Size size) {
    Rect b = bounds_;
    b.size = size;
    setBounds(b);
}

void View::setBounds(const Rect& b) {
    // An unchanged value records no animation and does not bump the generation.
    if (b == bounds_) return;
    Rect old = bounds_;
    // Recorded before assignment so the old bounds are the animation's starting value.
    animateProperty("bounds", old, b);
    bounds_ = b;
    // Only a size change resizes subviews and asks for layout; moving the origin alone does
    // neither.
    if (old.size != b.size) {
        resizeSubviews(old.size);
        setNeedsLayout();
    }
    markTreeChanged();
}

void View::setCenter(Point c) {
    if (c == center_) return;
    animateProperty("position", center_, c);
    center_ = c;
    markTreeChanged();
}

void View::setTransform(const AffineTransform& t) {
    if (t == transform_) return;
    animateProperty("transform", transform_, t);
    transform_ = t;
    markTreeChanged();
}

void View::setX(double v) {
    // With a transform, the edited bounding box goes back through setFrame's solve. setWidth keeps
    // the origin, so the center shifts by half the width change.
    Rect f = frame();
    f.origin.x = v;
    setFrame(f);
}

void View::setY(double v) {
    Rect f = frame();
    f.origin.y = v;
    setFrame(f);
}

void View::setWidth(double v) {
    Rect f = frame();
    f.size.width = v;
    setFrame(f);
}

void View::setHeight(double v) {
    Rect f = frame();
    f.size.height = v;
    setFrame(f);
}

void View::resizeSubviews(Size oldSize) {
    if (!autoresizesSubviews_) return;
    double dw = bounds_.width() - oldSize.width, dh = bounds_.height() - oldSize.height;
    // Iterates over a copy because a subview's setFrame may be overridden and reach back into this
    // tree.
    for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_)) {
        unsigned m = sub->autoresizingMask_;
        if (m == autoresizingNone) continue;
        Rect f = sub->frame();
        // Margins are measured against the old size. Example: old width 100 and a subview at x 10,
        // width 50 give a right margin of 40; growing by 20 with only a flexible width makes the
        // subview (10,…,70).
        double left = f.x(), width = f.width(), right = oldSize.width - f.maxX();
        double top = f.y(), height = f.height(), bottom = oldSize.height - f.maxY();
        distribute(dw, m & autoresizingFlexibleLeftMargin, m & autoresizingFlexibleWidth,
                   m & autoresizingFlexibleRightMargin, left, width, right);
        distribute(dh, m & autoresizingFlexibleTopMargin, m & autoresizingFlexibleHeight,
                   m & autoresizingFlexibleBottomMargin, top, height, bottom);
        // A shrink larger than the flexible sizes can push width or height negative; they are
        // clamped at 0.
        sub->setFrame(Rect(left, top, std::max(0.0, width), std::max(0.0, height)));
    }
}

// ---------------------------------------------------------------- appearance

void View::setAlpha(double a) {
    // Clamped before comparison, so setAlpha(2) on a fully opaque view does nothing.
    a = std::clamp(a, 0.0, 1.0);
    if (a == alpha_) return;
    animateProperty("opacity", alpha_, a);
    alpha_ = a;
    markTreeChanged();
}

// Hidden is not animated; it flips at once even inside an animate block.
void View::setHidden(bool h) {
    if (h == hidden_) return;
    hidden_ = h;
    markTreeChanged();
}

void View::setBackgroundColor(std::optional<Color> c) {
    if (c == backgroundColor_) return;
    // A missing colour animates as clear.
    animateProperty("backgroundColor", backgroundColor_.value_or(Color::clear()), c.value_or(Color::clear()));
    backgroundColor_ = c;
    markTreeChanged();
}

// The clipping flag lives only in the layer; the view keeps no copy.
bool View::clipsToBounds() const { return layer_->masksToBounds(); }
void View::setClipsToBounds(bool on) { layer_->setMasksToBounds(on); }

void View::setContentMode(ContentMode m) {
    if (m == contentMode_) return;
    contentMode_ = m;
    setNeedsDisplay();
}

Color View::tintColor() const {
    // The nearest view, this one included, that has its own tint wins.
    for (const View* v = this; v; v = v->superview_) {
        if (v->tintColor_) return *v->tintColor_;
    }
    return Color::systemBlue();
}

void View::setTintColor(std::optional<Color> c) {
    if (c == tintColor_) return;
    tintColor_ = c;
    // Drawn in the inherited tint: the subviews' pictures change too.
    setNeedsDisplayInTree();
}

void View::setNeedsDisplayInTree() {
    layer_->setNeedsDisplay();
    for (auto& sub : subviews_) sub->setNeedsDisplayInTree();
}

std::shared_ptr<View> View::viewWithTag(int tag) {
    // The search is preorder with this view first. Tags default to 0, so viewWithTag(0) finds the
    // first untagged view.
    if (tag_ == tag) return shared();
    for (auto& sub : subviews_) {
        if (auto found = sub->viewWithTag(tag)) return found;
    }
    return nullptr;
}

// ---------------------------------------------------------------- interaction

std::shared_ptr<View> View::hitTest(Point p) {
    // Alpha below 0.01 counts as invisible to touches.
    if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01) return nullptr;
    // A subview lying outside this view's bounds cannot be hit, whether or not this view clips.
    if (!pointInside(p)) return nullptr;
    // Last subview first: later subviews are drawn in front.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        auto sub = *it;
        // Moves the point into the subview's bounds coordinates by inverting the mapping that
        // transformToSuperview gives.
        Point q = sub->transformToSuperview().inverted().apply(p);
        if (auto hit = sub->hitTest(q)) return hit;
    }
    return shared();
}

bool View::pointInside(Point p) const { return bounds_.contains(p); }

bool View::endEditing(bool force) {
    auto current = currentFirstResponder();
    auto view = std::dynamic_pointer_cast<View>(current);
    // Returns true when there is no responder to resign, or when it lies outside this view.
    if (!view || !(view.get() == this || view->isDescendantOf(this))) return true;
    if (!force) return view->resignFirstResponder();
    // The forcing flag is set only around this single resign.
    setForcingResign(true);
    bool done = view->resignFirstResponder();
    setForcingResign(false);
    return done;
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& r) {
    if (!r) return;
    // A recognizer is attached to one view at a time, so it leaves its previous view first; adding
    // it twice to the same view keeps one entry.
    if (auto old = r->view(); old && old.get() != this) old->removeGestureRecognizer(r);
    if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), r) == gestureRecognizers_.end())
        gestureRecognizers_.push_back(r);
    r->view_ = this;
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& r) {
    auto it = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), r);
    if (it == gestureRecognizers_.end()) return;
    (*it)->view_ = nullptr;
    gestureRecognizers_.erase(it);
}

// ---------------------------------------------------------------- hierarchy

std::shared_ptr<View> View::superview() const {
    return superview_ ? superview_->sharedAs<View>() : nullptr;
}

View* View::rootView() const {
    const View* v = this;
    while (v->superview_) v = v->superview_;
    return const_cast<View*>(v);
}

std::shared_ptr<View> View::window() const {
    View* root = rootView();
    return root->isWindow() ? root->sharedAs<View>() : nullptr;
}

bool View::isDescendantOf(const View* ancestor) const {
    for (const View* v = this; v; v = v->superview_) {
        if (v == ancestor) return true;
    }
    return false;
}

void View::addSubview(const std::shared_ptr<View>& view) {
    if (!view) return;
    size_t index = subviews_.size();
    // Re-adding an existing subview moves it to the end. Index size-1 accounts for its erasure
    // first: with 3 subviews and the view at 0, index 2 is still the end after erasing.
    if (view->superview_ == this) index = subviews_.size() - 1;
    insertSubviewAt(view, index);
}

void View::insertSubview(const std::shared_ptr<View>& view, size_t index) { insertSubviewAt(view, index); }

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) return addSubview(view);
    size_t index = static_cast<size_t>(it - subviews_.begin());
    if (view && view->superview_ == this) {
        auto cur = std::find(subviews_.begin(), subviews_.end(), view);
        // The view sits before the target, so erasing it shifts the sibling down one. Example:
        // [A,B,C] with A inserted below C gives index 2→1, then [B,C], then [B,A,C].
        if (cur - subviews_.begin() < static_cast<long>(index)) --index;
    }
    insertSubviewAt(view, index);
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) return addSubview(view);
    size_t index = static_cast<size_t>(it - subviews_.begin()) + 1;
    if (view && view->superview_ == this) {
        auto cur = std::find(subviews_.begin(), subviews_.end(), view);
        if (cur - subviews_.begin() < static_cast<long>(index)) --index;
    }
    insertSubviewAt(view, index);
}

void View::insertSubviewAt(const std::shared_ptr<View>& view, size_t index) {
    // isDescendantOf(view) is true when this view lies inside `view`; inserting it would make a
    // cycle.
    if (!view || view.get() == this || isDescendantOf(view.get())) return;  // no cycles
    // A reorder within the same superview runs no hooks and does not call setNeedsLayout; only the
    // layer is told.
    if (view->superview_ == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        subviews_.erase(it);
        subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())), view);
        view->layer_->reordered();
        return;
    }
    // The reference passed in may be the very element erased from the old superview's list below;
    // this copy keeps the view alive through the move.
    std::shared_ptr<View> keep = view;
    // Both windows are found before anything moves, so the window hooks run only when the window
    // actually changes.
    View* oldWindowRoot = view->rootView();
    View* oldWindow = oldWindowRoot->isWindow() ? oldWindowRoot : nullptr;
    View* newRoot = rootView();
    View* newWindow = newRoot->isWindow() ? newRoot : nullptr;

    view->willMoveToSuperview(this);
    if (oldWindow != newWindow) view->notifyWillMoveToWindow(newWindow);
    if (View* old = view->superview_) {
        // Its inherited tint may differ under the new superview.
        view->setNeedsDisplayInTree();
        old->willRemoveSubview(view.get());
        auto it = std::find(old->subviews_.begin(), old->subviews_.end(), view);
        if (it != old->subviews_.end()) old->subviews_.erase(it);
        old->setNeedsLayout();
    }
    subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())), view);
    view->superview_ = this;
    // The phone's order: window hooks inside the superview hooks.
    if (oldWindow != newWindow) view->notifyDidMoveToWindow();
    view->didMoveToSuperview();
    didAddSubview(view.get());
    // Both the moved view and its new superview are flagged; the old superview was flagged above.
    view->setNeedsLayout();
    setNeedsLayout();
    markTreeChanged();
}

void View::removeFromSuperview() {
    View* sup = superview_;
    if (!sup) return;
    // Holds this view alive while the superview erases its owning pointer and the hooks below run.
    auto keep = sharedAs<View>();
    // A field leaving the tree stops editing, as on the phone.
    if (auto fr = std::dynamic_pointer_cast<View>(currentFirstResponder()); fr && fr->isDescendantOf(this)) {
        setForcingResign(true);
        fr->resignFirstResponder();
        setForcingResign(false);
    }
    // The window is found before detaching; afterwards the root is this view.
    View* root = rootView();
    View* oldWindow = root->isWindow() ? root : nullptr;
    willMoveToSuperview(nullptr);
    if (oldWindow) notifyWillMoveToWindow(nullptr);
    sup->willRemoveSubview(this);
    // Matched by raw pointer because this view holds only a raw pointer to its superview.
    auto it = std::find_if(sup->subviews_.begin(), sup->subviews_.end(), [this](auto& v) { return v.get() == this; });
    std::shared_ptr<View> self;
    if (it != sup->subviews_.end()) {
        self = *it;
        sup->subviews_.erase(it);
    }
    // Cleared before the did-move hooks, so window() is already nullptr in them and
    // notifyDidMoveToWindow drops the layer pictures.
    superview_ = nullptr;
    sup->setNeedsLayout();
    if (oldWindow) notifyDidMoveToWindow();
    didMoveToSuperview();
    markTreeChanged();
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    // Moves the view to the end, which draws in front and is hit-tested first.
    std::rotate(it, it + 1, subviews_.end());
    view->layer_->reordered();
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    std::rotate(subviews_.begin(), it, it + 1);
    view->layer_->reordered();
}

void View::exchangeSubviews(size_t a, size_t b) {
    // Out-of-range indices do nothing.
    if (a >= subviews_.size() || b >= subviews_.size()) return;
    std::swap(subviews_[a], subviews_[b]);
    subviews_[a]->layer_->reordered();
    subviews_[b]->layer_->reordered();
}

void View::notifyWillMoveToWindow(View* newWindow) {
    willMoveToWindow(newWindow);
    // Iterates over a copy so a hook that edits subviews cannot break the loop.
    for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_)) sub->notifyWillMoveToWindow(newWindow);
}

void View::notifyDidMoveToWindow() {
    // Out of the window nothing shows it: its pixels go, and come back drawn when it returns.
    if (!window()) layer_->dropContentPicture();
    didMoveToWindow();
    for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_)) sub->notifyDidMoveToWindow();
}

std::shared_ptr<Responder> View::nextResponder() const {
    // The owning controller comes before the superview in the responder chain.
    if (auto controller = owningController_.lock()) return controller;
    return superview();
}

Touches View::touchesForNextResponder(const Touches& touches) const {
    // Touches are converted only when they go to the superview; a controller gets them unchanged.
    if (!owningController_.expired() || !superview_) return touches;
    Touches out;
    AffineTransform t = transformToSuperview();
    for (auto p : touches) out.push_back(t.apply(p));
    return out;
}

// ---------------------------------------------------------------- coordinates

AffineTransform View::transformToSuperview() const {
    // Bounds midpoint to origin, then the view transform, then the layer's scale (only sx and sy),
    // then to center. Example: bounds (0,0,100,50) with center (60,45) maps (0,0) to (-50,-25) and
    // then to (10,20).
    AffineTransform t = AffineTransform::translation(-bounds_.midX(), -bounds_.midY());
    t = t.concat(transform_);
    Transform3D s = layer_->transform();
    if (!s.isIdentity()) t = t.concat(AffineTransform::scale(s.sx, s.sy));
    return t.concat(AffineTransform::translation(center_.x, center_.y));
}

AffineTransform View::transformToRoot() const {
    AffineTransform t;
    // The loop stops at the root, so the root's own transform is excluded: root coordinates are
    // the root's bounds coordinates.
    for (const View* v = this; v->superview_; v = v->superview_) t = t.concat(v->transformToSuperview());
    return t;
}

Point View::convertPointTo(Point p, const View* to) const {
    Point r = transformToRoot().apply(p);
    // A null `to` means root coordinates.
    return to ? to->transformToRoot().inverted().apply(r) : r;
}

Point View::convertPointFrom(Point p, const View* from) const {
    Point r = from ? from->transformToRoot().apply(p) : p;
    return transformToRoot().inverted().apply(r);
}

Rect View::convertRectTo(const Rect& r, const View* to) const {
    AffineTransform t = transformToRoot();
    // This view to root, then root to `to`.
    if (to) t = t.concat(to->transformToRoot().inverted());
    return t.apply(r);
}

Rect View::convertRectFrom(const Rect& r, const View* from) const {
    AffineTransform t = from ? from->transformToRoot() : AffineTransform();
    t = t.concat(transformToRoot().inverted());
    return t.apply(r);
}

// ---------------------------------------------------------------- layout

void View::setNeedsLayout() {
    needsLayout_ = true;
    markTreeChanged();
    View* root = rootView();
    // Only a tree rooted in a window is scheduled; otherwise the flag waits for an explicit
    // layoutIfNeeded.
    if (root->isWindow()) scheduleLayoutPass(root->weak_from_this());
}

void View::layoutIfNeeded() {
    // layoutSubviews may remove or release this view; the lock keeps it alive until the method
    // returns.
    auto keep = weak_from_this().lock();
    // A layoutSubviews that asks for layout again gets up to 4 passes.
    for (int pass = 0; needsLayout_ && pass < 4; ++pass) {
        needsLayout_ = false;
        layoutSubviews();
        // What a view draws may hang on what its layout works out (a card's frame, a box).
        layer_->setNeedsDisplay();
    }
    // After 4 passes the flag is cleared anyway, so a view that always asks again cannot loop
    // forever.
    needsLayout_ = false;
    // Subviews are laid out after their parent, over a copy in case layout edits the tree.
    for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_)) sub->layoutIfNeeded();
}

// The default keeps the current size, so sizeToFit changes nothing unless a subclass overrides
// this.
Size View::sizeThatFits(Size) const { return bounds_.size; }

void View::sizeToFit() {
    Rect f = frame();
    Size s = sizeThatFits(bounds_.size);
    // The origin stays where it is; only the size changes.
    setFrame(Rect(f.x(), f.y(), s.width, s.height));
}

void View::setNeedsDisplay() { layer_->setNeedsDisplay(); }

void View::draw(Painter&, const Rect&) {}

// ---------------------------------------------------------------- animations

void View::animateProperty(const std::string& keyPath, const AnimationValue& from, const AnimationValue& to) {
    if (contextStack.empty() || withoutAnimationDepth > 0 || !animationsEnabled) return;
    const AnimationContext& ctx = contextStack.back();
    // A zero-duration block records nothing; the value just changes.
    if (ctx.duration <= 0) return;
    double now = base::Clock::shared().now();
    // When the key path is already animating, the new animation starts from its on-screen value at
    // now, not the old model value, so the picture does not jump.
    Animation a(keyPath, layer_->presentationValue(keyPath, now).value_or(from), to, ctx.duration);
    a.delay = ctx.delay;
    a.curve = ctx.curve;
    layer_->addAnimation(std::move(a), keyPath);
}

void View::animate(double duration, std::function<void()> changes, std::function<void(bool)> completion) {
    animate(duration, 0, AnimationCurve::easeInOut, std::move(changes), std::move(completion));
}

void View::animate(double duration, double delay, AnimationCurve curve, std::function<void()> changes,
                   std::function<void(bool)> completion) {
    // Negative durations and delays become 0.
    duration = std::max(0.0, duration);
    delay = std::max(0.0, delay);
    contextStack.push_back({duration, delay, curve});
    if (changes) {
        try {
            changes();
        } catch (...) {
            contextStack.pop_back();
            throw;
        }
    }
    contextStack.pop_back();
    markTreeChanged();
    double start = base::Clock::shared().now();
    // Counted by isAnimating until start + delay + duration.
    blockSpans.emplace_back(start, start + delay + duration);
    Activity::hold(delay + duration, "an animation");
    // The completion always gets true; nothing here cancels it.
    base::RunLoop::main().postDelayed(delay + duration, [completion = std::move(completion)] {
        markTreeChanged();
        if (completion) completion(true);
    });
}

void View::performWithoutAnimation(const std::function<void()>& changes) {
    ++withoutAnimationDepth;
    if (changes) changes();
    --withoutAnimationDepth;
}

void View::setAnimationsEnabled(bool on) { animationsEnabled = on; }
bool View::areAnimationsEnabled() { return animationsEnabled; }

bool View::isAnimating() {
    double now = base::Clock::shared().now();
    // Example: span (1, 1.3) is kept at now 1.2 and dropped at now 1.3, because its end must lie
    // strictly after now.
    std::erase_if(blockSpans, [now](auto& span) { return span.second <= now || span.first > now; });
    return !blockSpans.empty() || Layer::anyAnimationRunning();
}

void View::forgetRunningAnimations() { blockSpans.clear(); }

uint64_t View::treeGeneration() { return generation.load(); }
void View::markTreeChanged() { generation.fetch_add(1); }

}  // namespace ui

namespace {

// Registered at static initialization so the reset restores animations and empties the running
// spans.
[[maybe_unused]] const bool registeredReset =
    base::ResetRegistry::add("ui::View animations", base::ResetRegistry::Layer::ui, [] {
        ui::View::setAnimationsEnabled(true);
        ui::View::forgetRunningAnimations();
    });

}  // namespace
