#pragma once
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/SwipeDirection.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>

namespace ui {

class RefreshComponent;
class RefreshFooter;
class RefreshHeader;

// A view whose bounds origin is the content offset. User scrolling comes in through the touch
// handlers (the window's finger), or through dragBy/swipe/scrollToEnd (automation); both run the
// phone's delegate sequence: willBeginDragging, didScroll..., didEndDragging,
// willBeginDecelerating, didScroll, didEndDecelerating. Finger movements are screen vectors and
// are mapped into the view's own axes, so a scroll view turned a quarter turn (a sideways pager)
// scrolls along its rows.
class ScrollView : public View {
public:
    static std::shared_ptr<ScrollView> create(Rect frame = {});
    explicit ScrollView(Rect frame = {});
    ~ScrollView() override;
    std::string className() const override { return "ScrollView"; }

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    // Animated: the offset is in place at once; didEndScrollingAnimation follows after 0.3 s.
    void setContentOffset(Point offset, bool animated);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(EdgeInsets inset);
    void setBounds(const Rect& bounds) override;

    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool on) { pagingEnabled_ = on; }
    bool bounces() const { return bounces_; }
    void setBounces(bool on) { bounces_ = on; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on) { scrollEnabled_ = on; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
    void setShowsHorizontalScrollIndicator(bool on) { showsHorizontalIndicator_ = on; }
    bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
    void setShowsVerticalScrollIndicator(bool on) { showsVerticalIndicator_ = on; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    double minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(double s) { minimumZoomScale_ = s; }
    double maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(double s) { maximumZoomScale_ = s; }
    double zoomScale() const { return zoomScale_; }
    // Clamped to the limits; scales the delegate's viewForZooming about the content origin.
    void setZoomScale(double scale, bool animated = false);
    // Zooms by a two-finger pinch: the scale multiplies the current one. False when the view
    // does not zoom (no view for zooming, or no room between the limits).
    bool pinch(double scale);
    bool canZoom() const;

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The scrolling limits (the content inset included).
    Point minContentOffset() const;
    Point maxContentOffset() const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    // Along the screen axis of a swipe, whatever the view's own turn (a sideways pager made of a
    // turned table answers true for left and right).
    bool canScroll(SwipeDirection direction) const;

    // --- user scrolling (automation and the window)
    // A finger drag by (dx, dy) screen points and a release without momentum: bounces past the
    // ends while dragging (rubber band), then settles within the limits; paging snaps to the
    // nearest page.
    void dragBy(double dx, double dy);
    // A flick: a short drag and a release with momentum; paging moves one page that way, else
    // the content moves about one view length.
    void swipe(SwipeDirection direction);
    // A flick to the far end of the content (bottom, or right for sideways-only content).
    void scrollToEnd();
    void scrollToTop(bool animated = false);
    // The least movement that brings the rectangle (content coordinates) into view.
    void scrollRectToVisible(const Rect& rect, bool animated);
    // A pull down along the view's own axis, well past a refresh header's height, and a release.
    void pull();
    // The nearest scroll view at or above `view` that can scroll along the screen vector.
    static std::shared_ptr<ScrollView> scrollViewForDrag(const std::shared_ptr<View>& view, Point screenDelta);

    // Finger tracking in root coordinates, for the window and for handing a touch to an
    // enclosing scroll view.
    void trackBegan(Point rootPoint);
    void trackMoved(Point rootPoint);
    void trackEnded(Point rootPoint);
    void trackCancelled();

    bool takesOverDragsFromSubviews() const override { return scrollEnabled_; }
    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;

    // --- pull-to-refresh and load-more; a new control replaces the old one.
    void setHeader(const std::shared_ptr<RefreshComponent>& header);
    std::shared_ptr<RefreshComponent> header() const { return header_; }
    void setFooter(const std::shared_ptr<RefreshComponent>& footer);
    std::shared_ptr<RefreshComponent> footer() const { return footer_; }
    // The controls with their own types (nullptr when none or of another kind).
    std::shared_ptr<RefreshHeader> refreshHeader() const;
    std::shared_ptr<RefreshFooter> refreshFooter() const;

    void layoutSubviews() override;

protected:
    // Subclasses place their on-screen content here (cells); runs after every offset or size change.
    virtual void contentOffsetDidChange() {}
    // A touch that began and ended without becoming a drag, in this view's coordinates.
    virtual void handleTapBegan(Point point) { (void)point; }
    // A tap nothing in the list claims goes up the responder chain, as a phone's scroll view
    // passes it on (a screen that ends editing on any touch still sees it).
    virtual void handleTapEnded(Point point);
    virtual void handleTapCancelled() {}
    Point clampedOffset(Point offset) const;
    // Shorter content must not leave the view scrolled past its end.
    void clampContentOffset();

private:
    Point ownVector(Point screenDelta) const;
    Point rubberBanded(Point offset) const;
    Point pageSnapped(Point offset, Point direction, bool flick, Point start) const;
    void beginDrag();
    void moveDrag(Point ownDelta);
    void endDrag(Point target, bool hasTarget);
    void notifyScrolled();
    void setRefreshControl(std::shared_ptr<RefreshComponent>& slot, const std::shared_ptr<RefreshComponent>& control);
    void updateIndicators();
    void hideIndicatorsLater();

    Size contentSize_;
    EdgeInsets contentInset_;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool scrollEnabled_ = true;
    bool showsHorizontalIndicator_ = true;
    bool showsVerticalIndicator_ = true;
    bool dragging_ = false;
    bool decelerating_ = false;
    double minimumZoomScale_ = 1;
    double maximumZoomScale_ = 1;
    double zoomScale_ = 1;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::shared_ptr<RefreshComponent> header_;
    std::shared_ptr<RefreshComponent> footer_;
    // Shown while the user scrolls, gone shortly after.
    std::shared_ptr<View> verticalIndicator_;
    std::shared_ptr<View> horizontalIndicator_;
    unsigned indicatorGeneration_ = 0;
    Point dragStartOffset_;
    Point dragUnbanded_;  // where the finger would have put the offset without the rubber band

    // finger tracking
    bool tracking_ = false;
    bool trackDragging_ = false;
    Point trackStart_;
    Point trackLast_;
    std::weak_ptr<ScrollView> handedTo_;
};

}  // namespace ui
