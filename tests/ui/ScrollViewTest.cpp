/*
 * Tests ScrollView's scrolling rules with a manual clock and a reset main run loop, so
 * deceleration, indicators and animated offsets move only when a test runs the loop. Each test
 * uses a 320 x 480 view over content 2000 points tall, with a Recorder delegate that logs every
 * callback and the offset seen on each scroll. Tests drive the view through dragBy, swipe, raw
 * touches and programmatic calls. They check offsets, clamping to the limits set by content size
 * and insets, paging, zoom and the order of delegate callbacks.
 */
#include "platform/ui/ScrollView.h"

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace ui;

namespace {

// Logs each callback name in order and, on each scroll, the offset at that moment, so tests can
// check both the sequence and the path taken.
struct Recorder : ScrollViewDelegate {
    std::vector<std::string> events;
    std::vector<Point> offsets;
    void scrollViewDidScroll(ScrollView& s) override {
        events.push_back("didScroll");
        offsets.push_back(s.contentOffset());
    }
    void scrollViewWillBeginDragging(ScrollView&) override { events.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView&, bool) override { events.push_back("didEndDragging"); }
    void scrollViewWillBeginDecelerating(ScrollView&) override { events.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { events.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { events.push_back("didEndScrollingAnimation"); }
    // Drops the many didScroll entries and leaves only the phase callbacks.
    std::vector<std::string> withoutScrolls() const {
        std::vector<std::string> out;
        for (auto& e : events)
            if (e != "didScroll") out.push_back(e);
        return out;
    }
};

class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::Clock::shared().useManual();
        base::RunLoop::main().reset();
        scroll = ScrollView::create(Rect(0, 0, 320, 480));
        scroll->setContentSize({320, 2000});
        recorder = std::make_shared<Recorder>();
        scroll->setDelegate(recorder);
    }
    void TearDown() override { base::RunLoop::main().reset(); }
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<Recorder> recorder;
};

TEST_F(ScrollViewTest, DragRunsThePhonesCallbackOrderAndMovesTheContentWithTheFinger) {
    scroll->dragBy(0, -100);  // finger up: content up
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 100}));
    std::vector<std::string> expected = {"willBeginDragging", "didEndDragging", "willBeginDecelerating",
                                         "didEndDecelerating"};
    // Even a plain drag passes through the deceleration callbacks after didEndDragging.
    EXPECT_EQ(recorder->withoutScrolls(), expected);
    ASSERT_GE(recorder->events.size(), 3u);
    // The content moves with the finger: the first didScroll comes right after willBeginDragging,
    // before the drag ends.
    EXPECT_EQ(recorder->events[1], "didScroll");
    // Sideways movement of a vertical-only list is ignored.
    scroll->dragBy(-50, 0);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 100}));
}

TEST_F(ScrollViewTest, DragPastTheEndsBouncesThenSettlesWithinTheLimits) {
    // Pulling down 200 points from the top goes past the minimum; the recorded offsets dip below
    // -50 but stay above -200, then settle back at 0.
    scroll->dragBy(0, 200);
    double lowest = 0;
    for (auto p : recorder->offsets) lowest = std::min(lowest, p.y);
    EXPECT_LT(lowest, -50);
    EXPECT_GT(lowest, -200);  // rubber band: less than the finger travelled
    EXPECT_EQ(scroll->contentOffset().y, 0);

    recorder->offsets.clear();
    // With bounces off, no recorded offset passes the maximum of 2000 - 480 = 1520, even during a
    // 5000-point drag.
    scroll->setBounces(false);
    scroll->dragBy(0, -5000);
    for (auto p : recorder->offsets) EXPECT_LE(p.y, 2000 - 480);
    EXPECT_EQ(scroll->contentOffset().y, 2000 - 480);

    // With scrolling disabled a drag leaves the offset where it was.
    scroll->setScrollEnabled(false);
    scroll->dragBy(0, 300);
    EXPECT_EQ(scroll->contentOffset().y, 2000 - 480);
}

TEST_F(ScrollViewTest, ContentInsetWidensTheLimits) {
    // Insets of 30 at the top and 40 at the bottom widen the range to -30 through 2000 + 40 - 480
    // = 1560, and a long pull down rests at -30.
    scroll->setContentInset({30, 0, 40, 0});
    EXPECT_EQ(scroll->minContentOffset().y, -30);
    EXPECT_EQ(scroll->maxContentOffset().y, 2000 + 40 - 480);
    scroll->dragBy(0, 300);
    EXPECT_EQ(scroll->contentOffset().y, -30);
}

TEST_F(ScrollViewTest, PagingSnapsToTheNearestPageOrOnePageForAFlick) {
    // Five pages of 320 points, so the largest offset is 1280.
    scroll->setContentSize({320 * 5, 480});
    scroll->setPagingEnabled(true);
    struct Case {
        double dx;
        double expected;
    } cases[] = {{-100, 0}, {-200, 320}, {-500, 960}, {300, 640}};
    for (auto c : cases) {
        scroll->dragBy(c.dx, 0);
        EXPECT_EQ(scroll->contentOffset().x, c.expected) << c.dx;
    }
    // Each swipe moves exactly one page and stops at the ends. Left from 640 gives 960, four
    // swipes right bottom out at 0, and eight swipes left stop at 1280.
    scroll->swipe(SwipeDirection::left);
    EXPECT_EQ(scroll->contentOffset().x, 960);
    scroll->swipe(SwipeDirection::right);
    scroll->swipe(SwipeDirection::right);
    scroll->swipe(SwipeDirection::right);
    scroll->swipe(SwipeDirection::right);
    EXPECT_EQ(scroll->contentOffset().x, 0);
    for (int i = 0; i < 8; ++i) scroll->swipe(SwipeDirection::left);
    EXPECT_EQ(scroll->contentOffset().x, 1280);
}

TEST_F(ScrollViewTest, SwipesAreScreenVectorsSoATurnedPagerPagesAlongItsRows) {
    // A pager turned a quarter turn counter-clockwise: its rows (own y) run left to right.
    auto root = View::create(Rect(0, 0, 375, 667));
    auto pager = ScrollView::create(Rect(0, 0, 557, 375));
    root->addSubview(pager);
    // Turned a quarter turn, the 557 x 375 pager has a frame 375 wide and 557 tall; with its
    // centre at y 333.5 + 55 = 388.5, the frame's top is 388.5 - 278.5 = 110.
    pager->setCenter({375 / 2.0, 667 / 2.0 + 55});
    pager->setTransform(AffineTransform::rotation(-std::numbers::pi / 2));
    pager->setPagingEnabled(true);
    pager->setContentSize({557, 375 * 6});
    EXPECT_NEAR(pager->frame().width(), 375, 1e-9);
    EXPECT_NEAR(pager->frame().y(), 110, 1e-9);

    // A leftward swipe on screen runs along the pager's own y axis after the turn, so it pages the
    // y offset by one page height of 375.
    pager->swipe(SwipeDirection::left);
    EXPECT_NEAR(pager->contentOffset().y, 375, 1e-9);
    pager->swipe(SwipeDirection::up);  // across the rows: nothing to scroll
    EXPECT_NEAR(pager->contentOffset().y, 375, 1e-9);
    // A 250-point drag to the left is more than half a 375-point page, so it snaps on to the next
    // page at 750.
    pager->dragBy(-250, 0);
    EXPECT_NEAR(pager->contentOffset().y, 750, 1e-9);
    pager->swipe(SwipeDirection::right);
    EXPECT_NEAR(pager->contentOffset().y, 375, 1e-9);
    EXPECT_TRUE(pager->canScroll(SwipeDirection::left));
    EXPECT_FALSE(pager->canScroll(SwipeDirection::up));
    EXPECT_FALSE(pager->canScrollHorizontally());  // its own axes
    // scrollViewForDrag picks the pager for a leftward screen drag and none for an upward drag,
    // which would run across its rows.
    EXPECT_EQ(ScrollView::scrollViewForDrag(pager, {-30, 0}), pager);
    EXPECT_EQ(ScrollView::scrollViewForDrag(pager, {0, -30}), nullptr);
}

TEST_F(ScrollViewTest, AnimatedOffsetMovesAtOnceAndReportsTheEndLater) {
    // The animated offset jumps at once with a single didScroll; the end callback arrives only
    // after the loop runs 0.35 s.
    scroll->setContentOffset({0, 300}, true);
    EXPECT_EQ(scroll->contentOffset().y, 300);
    EXPECT_EQ(recorder->events, std::vector<std::string>{"didScroll"});
    base::RunLoop::main().runFor(0.35);
    EXPECT_EQ(recorder->events.back(), "didEndScrollingAnimation");
    recorder->events.clear();
    scroll->setContentOffset({0, 300}, true);  // no movement, no animation
    base::RunLoop::main().runFor(0.35);
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(ScrollViewTest, FingerTouchesScrollOnlyOnceTheyMoveBeyondTheSlop) {
    auto root = View::create(Rect(0, 0, 320, 480));
    root->addSubview(scroll);
    // The 5-point move stays inside the slop and does not scroll; the next move, to window y 200,
    // is 100 points from the start and scrolls the full 100, slop included.
    scroll->touchesBegan({{100, 300}});
    scroll->touchesMoved({{100, 295}});
    EXPECT_EQ(scroll->contentOffset().y, 0);
    // Points arrive in the scroll view's own (moving) coordinates, as the responder chain gives them.
    scroll->touchesMoved({scroll->convertPointFrom({100, 200}, nullptr)});
    EXPECT_EQ(scroll->contentOffset().y, 100);
    scroll->touchesMoved({scroll->convertPointFrom({100, 150}, nullptr)});
    scroll->touchesEnded({scroll->convertPointFrom({100, 150}, nullptr)});
    EXPECT_EQ(scroll->contentOffset().y, 150);
    EXPECT_EQ(recorder->withoutScrolls().front(), "willBeginDragging");
    EXPECT_EQ(recorder->withoutScrolls().back(), "didEndDecelerating");
}

TEST_F(ScrollViewTest, IndicatorShowsWhileTheUserScrollsOnly) {
    // Counts subviews 2.5 points wide, which this test takes to be the scroll indicators.
    auto indicators = [this] {
        int n = 0;
        for (auto& v : scroll->subviews())
            if (v->frame().width() == 2.5) ++n;
        return n;
    };
    // Setting the offset from code shows no indicator.
    scroll->setContentOffset({0, 500});
    EXPECT_EQ(indicators(), 0);
    scroll->dragBy(0, -100);
    ASSERT_EQ(indicators(), 1);
    auto bar = scroll->subviews().back();
    // The indicator is placed in content coordinates: after the drag the offset is 500 + 100 =
    // 600, so its frame lies between 600 and 1080.
    EXPECT_GT(bar->frame().y(), 600);
    EXPECT_LT(bar->frame().maxY(), 600 + 480);
    EXPECT_FALSE(bar->isUserInteractionEnabled());
    // After 0.6 s without scrolling, the indicator is removed.
    base::RunLoop::main().runFor(0.6);
    EXPECT_EQ(indicators(), 0);

    scroll->setShowsVerticalScrollIndicator(false);
    scroll->dragBy(0, -100);
    EXPECT_EQ(indicators(), 0);
}

TEST_F(ScrollViewTest, ProgrammaticScrollingAndZoom) {
    // Bringing the rect at 900 to 1000 into view puts its bottom at the view's bottom, an offset
    // of 520. A rect above the top sets the offset to its top, and one past the end clamps to
    // 1520.
    scroll->scrollRectToVisible(Rect(0, 900, 10, 100), false);
    EXPECT_EQ(scroll->contentOffset().y, 1000 - 480);
    scroll->scrollRectToVisible(Rect(0, 600, 10, 100), false);  // already in view
    EXPECT_EQ(scroll->contentOffset().y, 1000 - 480);
    scroll->scrollRectToVisible(Rect(0, 100, 10, 100), false);
    EXPECT_EQ(scroll->contentOffset().y, 100);
    scroll->scrollRectToVisible(Rect(0, 1990, 10, 100), false);  // past the end: clamped
    EXPECT_EQ(scroll->contentOffset().y, 2000 - 480);
    scroll->scrollToTop();
    EXPECT_EQ(scroll->contentOffset().y, 0);
    recorder->events.clear();
    // scrollToEnd also ends with didEndDecelerating as its last phase callback.
    scroll->scrollToEnd();
    EXPECT_EQ(scroll->contentOffset().y, 2000 - 480);
    EXPECT_EQ(recorder->withoutScrolls().back(), "didEndDecelerating");

    // The delegate hands out a 100 x 50 view to zoom and counts the zoom callbacks.
    struct Zoomer : ScrollViewDelegate {
        std::shared_ptr<View> view = View::create(Rect(0, 0, 100, 50));
        int zooms = 0;
        std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return view; }
        void scrollViewDidZoom(ScrollView&) override { ++zooms; }
    };
    auto zoomer = std::make_shared<Zoomer>();
    scroll->addSubview(zoomer->view);
    scroll->setDelegate(zoomer);
    scroll->setMinimumZoomScale(1);
    scroll->setMaximumZoomScale(3);
    // A scale of 5 is clamped to the maximum of 3, which scales both the view's frame and the
    // content size to 300 x 150, with a single didZoom.
    scroll->setZoomScale(5);
    EXPECT_EQ(scroll->zoomScale(), 3);
    EXPECT_EQ(scroll->contentSize(), (Size{300, 150}));
    EXPECT_EQ(zoomer->view->frame(), Rect(0, 0, 300, 150));
    EXPECT_EQ(zoomer->zooms, 1);
}

}  // namespace
