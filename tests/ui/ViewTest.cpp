#include "platform/ui/View.h"

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Layer.h"
#include "tests/support/RootWindow.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

using namespace ui;

namespace {

class HookView : public View {
public:
    using View::View;
    std::vector<std::string>* log = nullptr;
    int layouts = 0;
    void willMoveToWindow(View* w) override { log->push_back(w ? "willMoveToWindow" : "willMoveToNoWindow"); }
    void didMoveToWindow() override { log->push_back(window() ? "didMoveToWindow" : "didMoveToNoWindow"); }
    void didMoveToSuperview() override { log->push_back(superview() ? "didMoveToSuperview" : "didMoveToNoSuperview"); }
    void layoutSubviews() override { ++layouts; }
};

void expectRect(const Rect& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.x(), x, 1e-9);
    EXPECT_NEAR(r.y(), y, 1e-9);
    EXPECT_NEAR(r.width(), w, 1e-9);
    EXPECT_NEAR(r.height(), h, 1e-9);
}

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::Clock::shared().useManual(100);
        base::RunLoop::main().reset();
        window = std::make_shared<RootWindow>(Rect(0, 0, 375, 667));
    }
    void TearDown() override { base::RunLoop::main().reset(); }
    std::shared_ptr<RootWindow> window;
};

TEST_F(ViewTest, FrameBoundsAndCenterStayConsistent) {
    auto v = View::create(Rect(10, 20, 30, 40));
    expectRect(v->bounds(), 0, 0, 30, 40);
    EXPECT_EQ(v->center(), (Point{25, 40}));
    v->setWidth(50);
    expectRect(v->frame(), 10, 20, 50, 40);
    v->setX(0);
    v->setHeight(10);
    expectRect(v->frame(), 0, 20, 50, 10);

    // A quarter turn swaps the frame's sides around the same centre; setFrame writes back the
    // untransformed size.
    auto r = View::create(Rect(0, 0, 100, 40));
    r->setTransform(AffineTransform::rotation(-std::numbers::pi / 2));
    expectRect(r->frame(), 30, -30, 40, 100);
    expectRect(r->bounds(), 0, 0, 100, 40);
    r->setFrame(Rect(0, 0, 60, 200));
    expectRect(r->bounds(), 0, 0, 200, 60);
    EXPECT_EQ(r->center(), (Point{30, 100}));
}

TEST_F(ViewTest, HitTestHonoursHiddenAlphaInteractionAndOrder) {
    auto a = View::create(Rect(0, 0, 100, 100));
    auto b = View::create(Rect(50, 50, 100, 100));
    window->addSubview(a);
    window->addSubview(b);
    EXPECT_EQ(window->hitTest({75, 75}), b);  // the later sibling is on top
    EXPECT_EQ(window->hitTest({10, 10}), a);

    b->setHidden(true);
    EXPECT_EQ(window->hitTest({75, 75}), a);
    b->setHidden(false);
    b->setAlpha(0.005);
    EXPECT_EQ(window->hitTest({75, 75}), a);
    b->setAlpha(0.02);
    EXPECT_EQ(window->hitTest({75, 75}), b);
    b->setUserInteractionEnabled(false);
    EXPECT_EQ(window->hitTest({75, 75}), a);

    // A disabled container hides its whole subtree; a child outside its parent's bounds is not hit.
    auto child = View::create(Rect(90, 0, 50, 50));
    a->addSubview(child);
    EXPECT_EQ(window->hitTest({95, 10}), child);
    EXPECT_EQ(window->hitTest({120, 10}), window);
    a->setUserInteractionEnabled(false);
    EXPECT_EQ(window->hitTest({95, 10}), window);
    EXPECT_EQ(window->hitTest({-1, 10}), nullptr);
}

TEST_F(ViewTest, HitTestGoesThroughTransformsAndBoundsOrigins) {
    // A pager turned a quarter turn counter-clockwise: its rows run along the screen's width.
    auto pager = View::create(Rect(0, 0, 200, 375));
    pager->setTransform(AffineTransform::rotation(-std::numbers::pi / 2));
    pager->setFrame(Rect(0, 100, 375, 200));
    window->addSubview(pager);
    auto row = View::create(Rect(0, 0, 200, 100));  // the first 100 points of the turned list
    auto row2 = View::create(Rect(0, 100, 200, 100));
    pager->addSubview(row);
    pager->addSubview(row2);
    // Turned counter-clockwise, the list's top edge is the screen's left edge.
    EXPECT_EQ(window->hitTest({50, 200}), row);
    EXPECT_EQ(window->hitTest({150, 200}), row2);
    Point local = row->convertPointFrom({50, 250}, nullptr);
    EXPECT_NEAR(local.x, 50, 1e-9);   // 50 below the pager's top edge on screen -> 50 across the row
    EXPECT_NEAR(local.y, 50, 1e-9);

    // Scrolling moves the bounds origin: content scrolled up by 100 shows row2 at the left.
    pager->setBounds(Rect(0, 100, 200, 375));
    EXPECT_EQ(window->hitTest({50, 200}), row2);

    // A scaled view's hit area scales with it.
    auto small = View::create(Rect(300, 500, 40, 40));
    small->setTransform(AffineTransform::scale(0.5, 0.5));
    window->addSubview(small);
    EXPECT_EQ(window->hitTest({305, 505}), window);  // inside the frame before scaling
    EXPECT_EQ(window->hitTest({325, 525}), small);
}

TEST_F(ViewTest, ConvertRectThroughBoundsOriginsAndRotation) {
    auto scroller = View::create(Rect(10, 20, 300, 300));
    scroller->setBounds(Rect(0, 50, 300, 300));
    window->addSubview(scroller);
    auto inner = View::create(Rect(5, 60, 40, 30));
    scroller->addSubview(inner);
    expectRect(inner->convertRectTo(inner->bounds(), nullptr), 15, 30, 40, 30);
    expectRect(window->convertRectFrom(inner->bounds(), inner.get()), 15, 30, 40, 30);
    expectRect(scroller->convertRectFrom(Rect(0, 0, 10, 10), inner.get()), 5, 60, 10, 10);

    auto turned = View::create(Rect(100, 100, 100, 50));
    turned->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
    window->addSubview(turned);
    // Turned clockwise: the view's top-left corner lands at the frame's top-right.
    Point corner = turned->convertPointTo({0, 0}, nullptr);
    Rect f = turned->frame();
    EXPECT_NEAR(corner.x, f.maxX(), 1e-9);
    EXPECT_NEAR(corner.y, f.minY(), 1e-9);
    expectRect(turned->convertRectTo(turned->bounds(), window.get()), f.x(), f.y(), 50, 100);
    Point back = turned->convertPointFrom(turned->convertPointTo({7, 9}, inner.get()), inner.get());
    EXPECT_NEAR(back.x, 7, 1e-9);
    EXPECT_NEAR(back.y, 9, 1e-9);
}

TEST_F(ViewTest, HierarchyOperationsAndHooks) {
    std::vector<std::string> log;
    auto v = std::make_shared<HookView>(Rect(0, 0, 10, 10));
    v->log = &log;
    auto container = View::create();
    container->addSubview(v);
    EXPECT_EQ(log, (std::vector<std::string>{"didMoveToSuperview"}));
    EXPECT_EQ(v->window(), nullptr);
    log.clear();
    window->addSubview(container);
    EXPECT_EQ(log, (std::vector<std::string>{"willMoveToWindow", "didMoveToWindow"}));
    EXPECT_EQ(v->window(), window);
    log.clear();
    v->removeFromSuperview();
    EXPECT_EQ(log, (std::vector<std::string>{"willMoveToNoWindow", "didMoveToNoWindow", "didMoveToNoSuperview"}));
    EXPECT_EQ(v->superview(), nullptr);

    auto a = View::create(), b = View::create(), c = View::create();
    container->addSubview(a);
    container->addSubview(b);
    container->insertSubview(c, 0);
    EXPECT_EQ(container->subviews(), (std::vector<std::shared_ptr<View>>{c, a, b}));
    container->bringSubviewToFront(c);
    EXPECT_EQ(container->subviews(), (std::vector<std::shared_ptr<View>>{a, b, c}));
    container->sendSubviewToBack(b);
    EXPECT_EQ(container->subviews(), (std::vector<std::shared_ptr<View>>{b, a, c}));
    container->insertSubviewAbove(b, c);
    EXPECT_EQ(container->subviews(), (std::vector<std::shared_ptr<View>>{a, c, b}));
    container->insertSubviewBelow(b, a);
    EXPECT_EQ(container->subviews(), (std::vector<std::shared_ptr<View>>{b, a, c}));

    // Moving a view to another superview takes it out of the first; cycles are refused.
    auto other = View::create();
    other->addSubview(a);
    EXPECT_EQ(container->subviews().size(), 2u);
    EXPECT_EQ(a->superview(), other);
    a->addSubview(other);
    EXPECT_EQ(other->superview(), nullptr);

    b->setTag(7);
    EXPECT_EQ(window->viewWithTag(7), b);
    EXPECT_EQ(window->viewWithTag(8), nullptr);

    // A superview that goes away leaves its subviews without a superview, not dangling.
    auto orphan = View::create();
    {
        auto parent = View::create();
        parent->addSubview(orphan);
    }
    EXPECT_EQ(orphan->superview(), nullptr);
}

TEST_F(ViewTest, LayoutRunsWhenNeededAndAutoresizingFollowsTheSuperview) {
    std::vector<std::string> log;
    auto v = std::make_shared<HookView>(Rect(0, 0, 100, 100));
    v->log = &log;
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 1);
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 1);
    v->setCenter({1, 1});
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 1);  // moving does not need a layout
    v->setWidth(120);
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 2);

    auto parent = View::create(Rect(0, 0, 100, 100));
    auto stretch = View::create(Rect(10, 10, 80, 20));
    stretch->setAutoresizingMask(autoresizingFlexibleWidth);
    auto pinned = View::create(Rect(70, 80, 20, 10));
    pinned->setAutoresizingMask(autoresizingFlexibleLeftMargin | autoresizingFlexibleTopMargin);
    parent->addSubview(stretch);
    parent->addSubview(pinned);
    parent->setFrame(Rect(0, 0, 200, 150));
    expectRect(stretch->frame(), 10, 10, 180, 20);
    expectRect(pinned->frame(), 170, 130, 20, 10);
}

// Nothing draws or searches a headless window: the loop itself lays out what a change left
// needing it, once per turn however many changes came, and only views inside a window.
TEST_F(ViewTest, TheRunLoopLaysOutWindowsNobodyDraws) {
    std::vector<std::string> log;
    auto inside = std::make_shared<HookView>(Rect(0, 0, 100, 100));
    auto outside = std::make_shared<HookView>(Rect(0, 0, 100, 100));
    inside->log = outside->log = &log;
    window->addSubview(inside);
    base::RunLoop::main().runPending();
    EXPECT_EQ(inside->layouts, 1);

    inside->setWidth(120);
    inside->setHeight(90);
    inside->setNeedsLayout();
    outside->setNeedsLayout();
    base::RunLoop::main().runPending();
    EXPECT_EQ(inside->layouts, 2);
    EXPECT_EQ(outside->layouts, 0);

    // A pass dropped with the loop's tasks does not stop the next change from asking again.
    inside->setNeedsLayout();
    base::RunLoop::main().reset();
    inside->setNeedsLayout();
    base::RunLoop::main().runPending();
    EXPECT_EQ(inside->layouts, 3);
}

TEST_F(ViewTest, AnimateAppliesAtOnceAndCompletesAfterTheDuration) {
    auto v = View::create(Rect(0, 0, 100, 100));
    window->addSubview(v);
    std::vector<bool> completions;
    View::animate(0.5, [&] { v->setFrame(Rect(0, 200, 100, 100)); }, [&](bool finished) {
        completions.push_back(finished);
    });
    expectRect(v->frame(), 0, 200, 100, 100);  // the model changes at once
    EXPECT_TRUE(View::isAnimating());
    // The layer shows the movement: half way along at a quarter second (ease in-out is symmetric).
    base::Clock::shared().advance(0.25);
    auto mid = v->layer().presentationValue("position", base::Clock::shared().now());
    ASSERT_TRUE(mid.has_value());
    EXPECT_NEAR(std::get<Point>(*mid).y, 150, 1e-6);
    base::RunLoop::main().runPending();
    EXPECT_TRUE(completions.empty());
    base::RunLoop::main().runFor(0.24);
    EXPECT_TRUE(completions.empty());
    base::RunLoop::main().runFor(0.02);
    EXPECT_EQ(completions, (std::vector<bool>{true}));
    EXPECT_FALSE(View::isAnimating());
    EXPECT_TRUE(v->layer().animationKeys().empty());

    // With a delay the completion waits for delay + duration; alpha animates too.
    completions.clear();
    View::animate(0.3, 0.2, AnimationCurve::linear, [&] { v->setAlpha(0); }, [&](bool f) { completions.push_back(f); });
    EXPECT_EQ(v->alpha(), 0);
    base::RunLoop::main().runFor(0.45);
    EXPECT_TRUE(completions.empty());
    base::RunLoop::main().runFor(0.1);
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(ViewTest, TreeGenerationMovesOnVisualChanges) {
    auto v = View::create(Rect(0, 0, 10, 10));
    uint64_t g = View::treeGeneration();
    v->setBackgroundColor(Color::rgba(1, 0, 0));
    EXPECT_GT(View::treeGeneration(), g);
    g = View::treeGeneration();
    v->setBackgroundColor(Color::rgba(1, 0, 0));  // no change, no bump
    EXPECT_EQ(View::treeGeneration(), g);
    v->layer().setCornerRadius(4);
    EXPECT_GT(View::treeGeneration(), g);
}

}  // namespace
