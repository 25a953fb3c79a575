/*
 * Scrolls by moving the bounds origin: a content offset change goes through setBounds, which turns
 * an origin change into notifications for refresh controls, indicators and the delegate. Finger
 * touches are converted to root coordinates. The tracking methods decide after 10 points of travel
 * whether a touch is a tap, passed up the responder chain, or a drag, possibly handed to an outer
 * scroll view that moves along the finger's main axis. Every drag, real or simulated by dragBy,
 * swipe, scrollToEnd or pull, runs beginDrag, rubber-banded moveDrag steps, then endDrag, which
 * jumps at once to a clamped or page-snapped resting offset. Indicators show during drags and a
 * generation counter decides whether a delayed hide still applies.
 */
#include "platform/ui/ScrollView.h"

#include "platform/base/RunLoop.h"
#include "platform/ui/Activity.h"
#include "platform/ui/Layer.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

namespace {
// Delay before scrollViewDidEndScrollingAnimation is sent; the offset itself changes at once.
constexpr double kScrollAnimationDuration = 0.3;
constexpr double kRubberBand = 0.5;     // share of the finger's travel past an end
constexpr double kDragSlop = 10;        // points a finger moves before a touch becomes a drag
constexpr double kSwipeDistance = 60;   // finger travel of a flick
// Simulated drags are split into this many equal moveDrag steps, so scroll callbacks see
// intermediate offsets.
constexpr int kDragSteps = 4;
constexpr double kIndicatorThickness = 2.5;
// Shortest indicator length in points, even for very long content.
constexpr double kIndicatorMinLength = 36;
// Seconds the indicators stay after a drag settles.
constexpr double kIndicatorLinger = 0.5;

double sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
}  // namespace

std::shared_ptr<ScrollView> ScrollView::create(Rect frame) { return std::make_shared<ScrollView>(frame); }

// Clipping hides content outside the visible window that the bounds select.
ScrollView::ScrollView(Rect frame) : View(frame) { setClipsToBounds(true); }

// The controls were attached with this view; telling them to forget it keeps them from reaching it
// after destruction.
ScrollView::~ScrollView() {
    if (header_) header_->forgetScrollView();
    if (footer_) footer_->forgetScrollView();
}

// Refresh controls place themselves from content size and inset, so each real change relays them
// out; an equal size returns early.
void ScrollView::setContentSize(Size size) {
    if (contentSize_ == size) return;
    contentSize_ = size;
    if (header_) header_->scrollViewLayoutChanged();
    if (footer_) footer_->scrollViewLayoutChanged();
}

// The content offset is the bounds origin; going through the overridden setBounds sends the scroll
// notifications.
void ScrollView::setContentOffset(Point offset) {
    Rect b = bounds();
    b.origin = offset;
    setBounds(b);
}

// The offset jumps immediately; "animated" only holds an activity for 0.3 s and then sends
// scrollViewDidEndScrollingAnimation, and sends nothing when the offset did not change.
void ScrollView::setContentOffset(Point offset, bool animated) {
    bool moved = !(offset == contentOffset());
    setContentOffset(offset);
    if (!animated || !moved) return;
    Activity::hold(kScrollAnimationDuration, "a scroll");
    // Weak capture: a scroll view destroyed before the delay ends gets no callback.
    std::weak_ptr<ScrollView> weak = sharedAs<ScrollView>();
    base::RunLoop::main().postDelayed(kScrollAnimationDuration, [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->delegate()) d->scrollViewDidEndScrollingAnimation(*self);
    });
}

void ScrollView::setContentInset(EdgeInsets inset) {
    if (contentInset_ == inset) return;
    contentInset_ = inset;
    if (header_) header_->scrollViewLayoutChanged();
    if (footer_) footer_->scrollViewLayoutChanged();
}

// An origin change is a scroll; a size change alone re-runs offset handling and control layout.
// When both change, only the scroll path runs.
void ScrollView::setBounds(const Rect& b) {
    Rect old = bounds();
    View::setBounds(b);
    if (!(old.origin == b.origin)) {
        notifyScrolled();
    } else if (!(old.size == b.size)) {
        contentOffsetDidChange();
        if (header_) header_->scrollViewLayoutChanged();
        if (footer_) footer_->scrollViewLayoutChanged();
    }
}

void ScrollView::notifyScrolled() {
    // Keeps this alive while control and delegate callbacks run, even if one of them drops the
    // last other owner.
    auto keep = sharedAs<ScrollView>();
    contentOffsetDidChange();
    // Indicators follow only drags and their settling, not programmatic offset changes.
    if (dragging_ || decelerating_) updateIndicators();
    // Local copies keep each control alive even if a callback replaces the member.
    if (auto h = header_) h->scrollViewDidScroll();
    if (auto f = footer_) f->scrollViewDidScroll();
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::layoutSubviews() {
    View::layoutSubviews();
    contentOffsetDidChange();
    if (header_) header_->scrollViewLayoutChanged();
    if (footer_) footer_->scrollViewLayoutChanged();
}

void ScrollView::setZoomScale(double scale, bool animated) {
    (void)animated;
    // The upper bound is raised to at least the minimum so the clamp range is never inverted; with
    // min 1 and max 0.5 every scale becomes 1.
    scale = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
    zoomScale_ = scale;
    auto d = delegate();
    if (!d) return;
    if (auto view = d->viewForZoomingInScrollView(*this)) {
        // The zooming view's unscaled bounds set the content size: 200 x 100 at scale 2 gives 400
        // x 200 content and center (200, 100), putting the scaled view's top-left at the content
        // origin.
        Size base = view->bounds().size;
        view->setTransform(AffineTransform::scale(scale, scale));
        view->setCenter({base.width * scale / 2, base.height * scale / 2});
        setContentSize({base.width * scale, base.height * scale});
    }
    d->scrollViewDidZoom(*this);
}

// Zooming needs a real scale range and a view from the delegate, whose API takes a non-const
// scroll view.
bool ScrollView::canZoom() const {
    auto d = delegate();
    return d && maximumZoomScale_ > minimumZoomScale_ &&
           d->viewForZoomingInScrollView(const_cast<ScrollView&>(*this)) != nullptr;
}

bool ScrollView::pinch(double scale) {
    // Rejects zero, negative, NaN (the comparison fails) and infinite factors; the factor
    // multiplies the current zoom and setZoomScale then clamps it.
    if (!canZoom() || !(scale > 0) || !std::isfinite(scale)) return false;
    setZoomScale(zoomScale_ * scale);
    return true;
}

// Insets allow negative offsets: a top inset of 64 lets the offset reach y -64, showing blank
// space above the content.
Point ScrollView::minContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

// Never below the minimum, so short content has a single position. Content height 1000, no bottom
// inset and bounds height 667 give max y 333.
Point ScrollView::maxContentOffset() const {
    Point lo = minContentOffset();
    Size s = bounds().size;
    return {std::max(lo.x, contentSize_.width + contentInset_.right - s.width),
            std::max(lo.y, contentSize_.height + contentInset_.bottom - s.height)};
}

// The small tolerance keeps content that exactly fits from counting as scrollable after rounding.
bool ScrollView::canScrollHorizontally() const {
    return alwaysBounceHorizontal_ ||
           contentSize_.width + contentInset_.left + contentInset_.right > bounds().width() + 0.001;
}

bool ScrollView::canScrollVertically() const {
    return alwaysBounceVertical_ ||
           contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height() + 0.001;
}

// The direction is mapped into this view's coordinates, so a transformed scroll view checks the
// axis the swipe actually moves along.
bool ScrollView::canScroll(SwipeDirection direction) const {
    bool sideways = direction == SwipeDirection::left || direction == SwipeDirection::right;
    Point own = ownVector(sideways ? Point{1, 0} : Point{0, 1});
    return std::abs(own.x) > std::abs(own.y) ? canScrollHorizontally() : canScrollVertically();
}

Point ScrollView::clampedOffset(Point p) const {
    Point lo = minContentOffset(), hi = maxContentOffset();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

void ScrollView::clampContentOffset() {
    Point clamped = clampedOffset(contentOffset());
    if (!(clamped == contentOffset())) setContentOffset(clamped);
}

// Past an end the excess is halved when bouncing: an unbanded y of -100 with min 0 shows -50;
// without bouncing it stops at the edge.
Point ScrollView::rubberBanded(Point p) const {
    Point lo = minContentOffset(), hi = maxContentOffset();
    auto band = [this](double v, double min, double max) {
        if (v < min) return bounces_ ? min - (min - v) * kRubberBand : min;
        if (v > max) return bounces_ ? max + (v - max) * kRubberBand : max;
        return v;
    };
    return {band(p.x, lo.x, hi.x), band(p.y, lo.y, hi.y)};
}

// Inverts the linear part of the view-to-root transform, ignoring translation, to turn a screen
// vector into one in this view; a singular transform passes the vector through unchanged.
Point ScrollView::ownVector(Point d) const {
    AffineTransform t = transformToRoot();
    double det = t.a * t.d - t.b * t.c;
    if (det == 0) return d;
    return {(t.d * d.x - t.c * d.y) / det, (-t.b * d.x + t.a * d.y) / det};
}

// Snaps each scrollable axis to pages of the bounds size. A flick moves one page from the start
// page in its direction, otherwise the nearest page wins. Width 375, start 375 and a flick
// direction of +1 give page 2, x 750.
Point ScrollView::pageSnapped(Point offset, Point direction, bool flick, Point start) const {
    Size s = bounds().size;
    Point hi = maxContentOffset();
    auto snap = [&](double v, double dir, double from, double page, double max) {
        if (page <= 0) return v;
        double index = flick && dir != 0 ? std::round(from / page) + dir : std::round(v / page);
        // The last page may be partial (max 1000 over pages of 375 gives page 3, x 1125);
        // clampedOffset then pulls it back to 1000.
        double last = std::ceil(max / page - 0.001);
        return std::clamp(index, 0.0, std::max(0.0, last)) * page;
    };
    Point p = offset;
    if (canScrollHorizontally()) p.x = snap(offset.x, direction.x, start.x, s.width, hi.x);
    if (canScrollVertically()) p.y = snap(offset.y, direction.y, start.y, s.height, hi.y);
    return clampedOffset(p);
}

// dragUnbanded_ collects raw finger travel so banding is recomputed from the true position on each
// move; bumping the generation voids any pending indicator hide.
void ScrollView::beginDrag() {
    dragging_ = true;
    dragStartOffset_ = contentOffset();
    dragUnbanded_ = dragStartOffset_;
    ++indicatorGeneration_;
    if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
}

void ScrollView::moveDrag(Point delta) {
    // Axes that cannot scroll ignore motion, so a diagonal drag moves only along the scrollable
    // one.
    if (!canScrollHorizontally()) delta.x = 0;
    if (!canScrollVertically()) delta.y = 0;
    // A finger moving down (positive delta) pulls content down, lowering the offset.
    dragUnbanded_ = {dragUnbanded_.x - delta.x, dragUnbanded_.y - delta.y};
    setContentOffset(rubberBanded(dragUnbanded_));
}

// Settles synchronously: dragging ends, the controls react, then the offset jumps to the target
// and both deceleration callbacks come back to back.
void ScrollView::endDrag(Point target, bool hasTarget) {
    auto keep = sharedAs<ScrollView>();
    dragging_ = false;
    if (auto d = delegate()) d->scrollViewDidEndDragging(*this, true);
    if (auto h = header_) h->scrollViewDidEndDragging();
    if (auto f = footer_) f->scrollViewDidEndDragging();
    // The controls may have changed the inset; the resting place respects the new limits.
    Point rest = hasTarget ? clampedOffset(target) : clampedOffset(contentOffset());
    // Set during the final offset change so notifyScrolled places the indicators at the resting
    // offset.
    decelerating_ = true;
    if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
    setContentOffset(rest);
    decelerating_ = false;
    hideIndicatorsLater();
    if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
}

void ScrollView::updateIndicators() {
    Rect b = bounds();
    Point lo = minContentOffset(), hi = maxContentOffset();
    auto place = [this](std::shared_ptr<View>& indicator, bool wanted, const Rect& frame) {
        if (!wanted) {
            if (indicator) indicator->removeFromSuperview();
            return;
        }
        if (!indicator) {
            indicator = View::create();
            indicator->setBackgroundColor(Color::black().withAlpha(0.35));
            indicator->setUserInteractionEnabled(false);
            indicator->layer().setCornerRadius(kIndicatorThickness / 2);
        }
        // Re-adding or raising keeps the indicator above content subviews added since it was made.
        if (indicator->superview().get() != this) addSubview(indicator);
        else bringSubviewToFront(indicator);
        indicator->setFrame(frame);
    };
    auto along = [](double offset, double min, double max, double view, double content) {
        // Length is the visible share of the view: view 667 over content 2000 gives about 222
        // points, kept between 36 and the view length; t runs 0 to 1 over the offset range, with 2
        // points kept free at each end.
        double length = std::clamp(view * view / std::max(content, 1.0), kIndicatorMinLength, view);
        double t = max > min ? std::clamp((offset - min) / (max - min), 0.0, 1.0) : 0;
        // Adding the offset places it in content coordinates, since a scroll view's subviews move
        // with its bounds.
        return std::pair{offset + 2 + t * (view - 4 - length), length};
    };
    double contentH = contentSize_.height + contentInset_.top + contentInset_.bottom;
    double contentW = contentSize_.width + contentInset_.left + contentInset_.right;
    auto [vy, vl] = along(b.y(), lo.y, hi.y, b.height(), contentH);
    place(verticalIndicator_, showsVerticalIndicator_ && contentH > b.height(),
          Rect(b.maxX() - kIndicatorThickness - 1, vy, kIndicatorThickness, vl));
    auto [hx, hl] = along(b.x(), lo.x, hi.x, b.width(), contentW);
    place(horizontalIndicator_, showsHorizontalIndicator_ && contentW > b.width(),
          Rect(hx, b.maxY() - kIndicatorThickness - 1, hl, kIndicatorThickness));
}

void ScrollView::hideIndicatorsLater() {
    // Every call and every beginDrag bumps the generation, so an older timer sees a different
    // value and leaves the indicators.
    unsigned generation = ++indicatorGeneration_;
    std::weak_ptr<ScrollView> weak = sharedAs<ScrollView>();
    base::RunLoop::main().postDelayed(kIndicatorLinger, [weak, generation] {
        auto self = weak.lock();
        if (!self || self->indicatorGeneration_ != generation || self->dragging_) return;
        if (self->verticalIndicator_) self->verticalIndicator_->removeFromSuperview();
        if (self->horizontalIndicator_) self->horizontalIndicator_->removeFromSuperview();
    });
}

// Simulated drag by a screen delta; it settles where the drag ended, or on the nearest page when
// paging, never as a flick.
void ScrollView::dragBy(double dx, double dy) {
    if (!scrollEnabled_) return;
    auto keep = sharedAs<ScrollView>();
    Point own = ownVector({dx, dy});
    beginDrag();
    for (int i = 0; i < kDragSteps; ++i) moveDrag({own.x / kDragSteps, own.y / kDragSteps});
    // Direction comes from unbanded travel, so a drag held back at an edge still counts.
    Point moved = {dragUnbanded_.x - dragStartOffset_.x, dragUnbanded_.y - dragStartOffset_.y};
    Point target = pagingEnabled_ ? pageSnapped(contentOffset(), {sign(moved.x), sign(moved.y)}, false,
                                                dragStartOffset_)
                                  : contentOffset();
    endDrag(target, true);
}

// A 60-point flick; without paging it aims one whole bounds length from the start along each moved
// axis, and endDrag clamps.
void ScrollView::swipe(SwipeDirection direction) {
    if (!scrollEnabled_) return;
    auto keep = sharedAs<ScrollView>();
    Point screen;
    switch (direction) {
        case SwipeDirection::left: screen = {-kSwipeDistance, 0}; break;
        case SwipeDirection::right: screen = {kSwipeDistance, 0}; break;
        case SwipeDirection::up: screen = {0, -kSwipeDistance}; break;
        case SwipeDirection::down: screen = {0, kSwipeDistance}; break;
    }
    Point own = ownVector(screen);
    beginDrag();
    for (int i = 0; i < kDragSteps; ++i) moveDrag({own.x / kDragSteps, own.y / kDragSteps});
    Point dir = {sign(dragUnbanded_.x - dragStartOffset_.x), sign(dragUnbanded_.y - dragStartOffset_.y)};
    Point target;
    if (pagingEnabled_) {
        target = pageSnapped(contentOffset(), dir, true, dragStartOffset_);
    } else {
        Size s = bounds().size;
        // Start y 0, swipe up, height 667: unbanded travel is +60, dir y is +1, target y is 667.
        target = {dragStartOffset_.x + dir.x * s.width, dragStartOffset_.y + dir.y * s.height};
        if (dir.x == 0) target.x = contentOffset().x;
        if (dir.y == 0) target.y = contentOffset().y;
    }
    endDrag(target, true);
}

void ScrollView::scrollToEnd() {
    if (!scrollEnabled_) return;
    auto keep = sharedAs<ScrollView>();
    Point hi = maxContentOffset();
    Point target = contentOffset();
    // Vertical wins unless only horizontal scrolling is possible.
    if (canScrollVertically() || !canScrollHorizontally()) target.y = hi.y;
    else target.x = hi.x;
    beginDrag();
    // One move halfway, so callbacks see a scroll under way before endDrag jumps to the end.
    moveDrag({(contentOffset().x - target.x) / 2, (contentOffset().y - target.y) / 2});
    endDrag(target, true);
}

void ScrollView::pull() {
    if (!scrollEnabled_) return;
    auto keep = sharedAs<ScrollView>();
    bool savedBounce = alwaysBounceVertical_;
    alwaysBounceVertical_ = true;  // a short list still pulls
    beginDrag();
    // Pulls far past the header's height from the current offset; banding shows about half the
    // travel.
    double travel = 3 * RefreshHeader::kHeight + 40;
    for (int i = 0; i < kDragSteps; ++i) moveDrag({0, travel / kDragSteps});
    // Rests at the banded position; the header may change the inset in endDrag, and clamping then
    // applies the new limits.
    endDrag(contentOffset(), true);
    alwaysBounceVertical_ = savedBounce;
}

// Per axis, a rect starting before the visible range aligns its start; one ending past it aligns
// its end, unless it is longer than the view, when its start wins. View y 0, height 667, rect 700
// to 760 gives y 93.
void ScrollView::scrollRectToVisible(const Rect& r, bool animated) {
    Rect b = bounds();
    auto axis = [](double offset, double view, double min, double max) {
        if (min < offset) return min;
        if (max > offset + view) return std::min(min, max - view);
        return offset;
    };
    Point target = {axis(b.x(), b.width(), r.minX(), r.maxX()), axis(b.y(), b.height(), r.minY(), r.maxY())};
    setContentOffset(clampedOffset(target), animated);
}

void ScrollView::scrollToTop(bool animated) {
    setContentOffset({contentOffset().x, minContentOffset().y}, animated);
}

// Walks outward from the touched view to the nearest enabled scroll view that can move along the
// delta's dominant axis in its own coordinates; ties count as vertical.
std::shared_ptr<ScrollView> ScrollView::scrollViewForDrag(const std::shared_ptr<View>& view, Point screenDelta) {
    for (auto v = view; v; v = v->superview()) {
        auto sv = std::dynamic_pointer_cast<ScrollView>(v);
        if (!sv || !sv->scrollEnabled_) continue;
        Point own = sv->ownVector(screenDelta);
        bool horizontal = std::abs(own.x) > std::abs(own.y);
        if (horizontal ? sv->canScrollHorizontally() : sv->canScrollVertically()) return sv;
    }
    return nullptr;
}

// --- finger tracking

void ScrollView::trackBegan(Point root) {
    // Positions are in root coordinates; tap handling gets the point in this view.
    tracking_ = true;
    trackDragging_ = false;
    handedTo_.reset();
    trackStart_ = trackLast_ = root;
    handleTapBegan(convertPointFrom(root, nullptr));
}

void ScrollView::trackMoved(Point root) {
    // After a handoff, every later event goes to the scroll view that took the touch.
    if (auto other = handedTo_.lock()) {
        other->trackMoved(root);
        return;
    }
    if (!tracking_) return;
    if (!trackDragging_) {
        Point total = {root.x - trackStart_.x, root.y - trackStart_.y};
        // Under 10 points the touch may still be a tap.
        if (std::hypot(total.x, total.y) < kDragSlop) return;
        handleTapCancelled();
        auto target = scrollViewForDrag(shared(), total);
        // Another scroll view fits the direction: it replays the touch from the original start so
        // its drag covers the whole travel.
        if (target && target.get() != this) {
            tracking_ = false;
            handedTo_ = target;
            target->trackBegan(trackStart_);
            target->trackMoved(root);
            return;
        }
        // No scroll view can move this way: the touch is dropped, already cancelled as a tap and
        // never a drag.
        if (!target) {
            tracking_ = false;
            return;
        }
        trackDragging_ = true;
        beginDrag();
        // The first move applies all travel since the start, including the slop.
        moveDrag(ownVector(total));
        trackLast_ = root;
        return;
    }
    moveDrag(ownVector({root.x - trackLast_.x, root.y - trackLast_.y}));
    trackLast_ = root;
}

void ScrollView::trackEnded(Point root) {
    if (auto other = handedTo_.lock()) {
        handedTo_.reset();
        other->trackEnded(root);
        return;
    }
    if (!tracking_) return;
    tracking_ = false;
    if (trackDragging_) {
        trackDragging_ = false;
        Point moved = {dragUnbanded_.x - dragStartOffset_.x, dragUnbanded_.y - dragStartOffset_.y};
        // Not a flick: with paging the nearest page wins.
        Point target = pagingEnabled_ ? pageSnapped(contentOffset(), {sign(moved.x), sign(moved.y)}, false,
                                                    dragStartOffset_)
                                      : contentOffset();
        endDrag(target, true);
    } else {
        // Never became a drag, so it is delivered as a tap up the chain.
        handleTapEnded(convertPointFrom(root, nullptr));
    }
}

// Delivers the tap as a begin and end pair to the next responder, with the point converted for it.
void ScrollView::handleTapEnded(Point point) {
    auto next = nextResponder();
    if (!next) return;
    Touches touches = touchesForNextResponder(Touches{point});
    next->touchesBegan(touches);
    next->touchesEnded(touches);
}

void ScrollView::trackCancelled() {
    if (auto other = handedTo_.lock()) {
        handedTo_.reset();
        other->trackCancelled();
        return;
    }
    if (!tracking_) return;
    tracking_ = false;
    if (trackDragging_) {
        trackDragging_ = false;
        // A cancelled drag still settles, clamped at its current offset.
        endDrag(contentOffset(), true);
    } else {
        handleTapCancelled();
    }
}

void ScrollView::touchesBegan(const Touches& touches) {
    // Only the first touch is tracked, in root coordinates.
    if (!touches.empty()) trackBegan(convertPointTo(touches.front(), nullptr));
}

void ScrollView::touchesMoved(const Touches& touches) {
    if (!touches.empty()) trackMoved(convertPointTo(touches.front(), nullptr));
}

void ScrollView::touchesEnded(const Touches& touches) {
    // An end with no points counts as a cancel.
    if (!touches.empty()) trackEnded(convertPointTo(touches.front(), nullptr));
    else trackCancelled();
}

void ScrollView::touchesCancelled(const Touches&) { trackCancelled(); }

// --- refresh controls

void ScrollView::setRefreshControl(std::shared_ptr<RefreshComponent>& slot,
                                   const std::shared_ptr<RefreshComponent>& control) {
    // The old control is detached and removed before the new one is added, attached and laid out
    // for the current geometry.
    if (slot == control) return;
    if (auto old = slot) {
        slot.reset();
        old->detach();
        old->removeFromSuperview();
    }
    slot = control;
    if (!control) return;
    // Taken from any earlier parent before being added here.
    control->removeFromSuperview();
    addSubview(control);
    control->attach(this);
    control->scrollViewLayoutChanged();
}

void ScrollView::setHeader(const std::shared_ptr<RefreshComponent>& header) {
    // A header turns on vertical bounce so it can be pulled even when content is shorter than the
    // view; removing the header leaves the flag on.
    if (header) alwaysBounceVertical_ = true;
    setRefreshControl(header_, header);
}

void ScrollView::setFooter(const std::shared_ptr<RefreshComponent>& footer) { setRefreshControl(footer_, footer); }

// nullptr when the installed control is of another kind.
std::shared_ptr<RefreshHeader> ScrollView::refreshHeader() const {
    return std::dynamic_pointer_cast<RefreshHeader>(header_);
}

std::shared_ptr<RefreshFooter> ScrollView::refreshFooter() const {
    return std::dynamic_pointer_cast<RefreshFooter>(footer_);
}

}  // namespace ui
