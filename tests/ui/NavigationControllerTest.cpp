/*
 * Tests NavigationController inside a window shown by WindowHarness: content layout under the bar,
 * scroll view inset adjustment, stack pushes and pops, a transition added to the navigation view's
 * layer, bar items and their actions, and how the bar is drawn. Each test resets the platform,
 * wraps a new root ViewController in a new controller and shows it. The frames checked assume a
 * 375 by 667 window with a 64-point bar: 20 points for the status bar and 44 for the bar itself,
 * as the custom title view's frame at y 20 and height 44 shows.
 */
#include "platform/base/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Surface.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "tests/support/WindowHarness.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class NavigationControllerTest : public WindowHarness {
protected:
    void SetUp() override {
        resetPlatform();
        root = ViewController::create();
        nav = NavigationController::create(root);
        window = show(nav);
    }

    std::shared_ptr<ViewController> root;
    std::shared_ptr<NavigationController> nav;
};

TEST_F(NavigationControllerTest, ContentLiesBelowTheBarUnlessHiddenOrExtended) {
    EXPECT_EQ(nav->navigationBar()->frame(), Rect(0, 0, 375, 64));
    // Content starts below the bar: 64 + 603 = 667.
    EXPECT_EQ(root->view()->frame(), Rect(0, 64, 375, 603));
    nav->setNavigationBarHidden(true, false);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_TRUE(nav->navigationBar()->isHidden());
    // With the bar hidden the content takes the whole window.
    EXPECT_EQ(root->view()->frame(), Rect(0, 0, 375, 667));
    nav->setNavigationBarHidden(false, true);
    // Showing the bar again with the second argument true still restores the content frame at
    // once.
    EXPECT_EQ(root->view()->frame(), Rect(0, 64, 375, 603));

    auto under = ViewController::create();
    under->setEdgesForExtendedLayout(rectEdgeAll);
    nav->pushViewController(under, false);
    // Extending under all edges gives the full window height even with the bar visible.
    EXPECT_EQ(under->view()->frame(), Rect(0, 0, 375, 667));
    // The bar stays above the content.
    EXPECT_EQ(nav->view()->subviews().back(), nav->navigationBar());
}

TEST_F(NavigationControllerTest, ScreenUnderTheBarGetsItsScrollViewInsetAdjusted) {
    auto list = ViewController::create();
    list->setEdgesForExtendedLayout(rectEdgeAll);
    auto table = std::make_shared<ScrollView>(Rect(0, 0, 375, 667));
    table->setContentSize(Size{375, 2000});
    list->view()->addSubview(table);
    nav->pushViewController(list, false);
    // The inset equals the bar height and the offset is moved up by it, so the first row starts
    // just below the bar.
    EXPECT_EQ(table->contentInset().top, 64);
    EXPECT_EQ(table->contentOffset().y, -64);
    nav->setNavigationBarHidden(true, false);
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(table->contentOffset().y, 0);

    auto manual = ViewController::create();
    manual->setEdgesForExtendedLayout(rectEdgeAll);
    manual->setAutomaticallyAdjustsScrollViewInsets(false);
    auto other = std::make_shared<ScrollView>(Rect(0, 0, 375, 667));
    manual->view()->addSubview(other);
    nav->setNavigationBarHidden(false, false);
    nav->pushViewController(manual, false);
    EXPECT_EQ(other->contentInset().top, 0);
}

TEST_F(NavigationControllerTest, StackOperations) {
    auto b = ViewController::create(), c = ViewController::create(), d = ViewController::create();
    nav->pushViewController(b, false);
    nav->pushViewController(c, true);
    nav->pushViewController(c, false);  // already on the stack: ignored
    nav->pushViewController(d, true);
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{root, b, c, d}));
    EXPECT_EQ(nav->topViewController(), d);
    // popToViewController returns the popped controllers in stack order.
    EXPECT_EQ(nav->popToViewController(b, false), (std::vector<std::shared_ptr<ViewController>>{c, d}));
    // The new top's view is back in the navigation view and the popped top's view is removed.
    EXPECT_EQ(b->view()->superview(), nav->view());
    EXPECT_EQ(d->view()->superview(), nullptr);
    EXPECT_EQ(nav->popToRootViewController(true), (std::vector<std::shared_ptr<ViewController>>{b}));
    EXPECT_EQ(nav->popViewController(false), nullptr);  // never pops the root
    // Replacing the whole stack makes c the top, sets its navigation controller and makes it
    // appear.
    nav->setViewControllers({root, c}, false);
    EXPECT_EQ(nav->topViewController(), c);
    EXPECT_EQ(c->navigationController(), nav);
    EXPECT_TRUE(c->isAppeared());
    // The root's disappearance is checked only after the run loop has run for a second.
    base::RunLoop::main().runFor(1);
    EXPECT_FALSE(root->isAppeared());
}

TEST_F(NavigationControllerTest, TypedTransitionGoesOnTheNavigationViewsLayer) {
    Transition t;
    t.type = "cube";
    t.subtype = "fromRight";
    t.duration = 0.5;
    nav->view()->layer().addTransition(t);
    auto next = ViewController::create();
    // The transition was added before this push, which is not animated, and is still recorded as
    // the last transition.
    nav->pushViewController(next, false);
    ASSERT_TRUE(nav->view()->layer().lastTransition());
    EXPECT_EQ(nav->view()->layer().lastTransition()->type, "cube");
    EXPECT_EQ(nav->topViewController(), next);
    EXPECT_TRUE(next->isAppeared());
}

TEST_F(NavigationControllerTest, BarShowsTheTopItemAndRunsItsActions) {
    auto bar = nav->navigationBar();
    root->setTitle("首页");
    auto title = std::dynamic_pointer_cast<Label>(bar->titleItemView());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "首页");
    // The title is centred in the 375-point bar: 375 / 2 = 187.5.
    EXPECT_NEAR(title->frame().midX(), 187.5, 0.5);
    EXPECT_TRUE(bar->leftItemViews().empty());  // the root has no back button

    auto next = ViewController::create();
    nav->pushViewController(next, false);
    ASSERT_EQ(bar->leftItemViews().size(), 1u);  // the default back button
    EXPECT_EQ(bar->leftItemViews()[0]->automationText(), NavigationBar::defaultBackTitle);
    tap(bar->leftItemViews()[0]);
    // Tapping the default back item pops; the run loop gets a second to finish before the top is
    // checked.
    base::RunLoop::main().runFor(1);
    EXPECT_EQ(nav->topViewController(), root);

    // next was popped above, so it can be pushed again.
    nav->pushViewController(next, false);
    auto custom = Label::create(Rect(0, 0, 200, 44));
    custom->setText("设置");
    next->navigationItem().setTitleView(custom);
    int taps = 0;
    auto owner = std::make_shared<int>(0);
    auto back = BarButtonItem::create(Image::solid({20, 20}, 0xff000000));
    // The target is held by the owner pointer, so the action runs only while the owner exists.
    back->setTarget(owner, [&] { ++taps; });
    next->navigationItem().setLeftBarButtonItem(back);
    auto save = BarButtonItem::create(std::string("保存"));
    save->setAction([&] { taps += 10; });
    next->navigationItem().setRightBarButtonItems({save});
    EXPECT_EQ(bar->titleItemView(), custom);
    // The custom title is centred across the bar, (375 − 200) / 2 = 87.5, and placed below the
    // 20-point status bar at the bar's 44-point height.
    EXPECT_EQ(custom->frame(), Rect(87.5, 20, 200, 44));
    ASSERT_EQ(bar->leftItemViews().size(), 1u);
    ASSERT_EQ(bar->rightItemViews().size(), 1u);
    EXPECT_EQ(bar->rightItemViews()[0]->automationText(), "保存");
    EXPECT_GT(bar->rightItemViews()[0]->frame().x(), 300);
    tap(bar->leftItemViews()[0]);
    tap(bar->rightItemViews()[0]);
    // The left item adds 1 and the right adds 10, so 11 shows each ran exactly once.
    EXPECT_EQ(taps, 11);
    EXPECT_EQ(nav->topViewController(), next);  // a custom left item does not pop by itself
    owner.reset();  // the target is gone: the item does nothing
    tap(bar->leftItemViews()[0]);
    EXPECT_EQ(taps, 11);
}

TEST_F(NavigationControllerTest, BarIsDrawnWithItsTintAndItemsInTheirColours) {
    auto bar = nav->navigationBar();
    bar->setBarTintColor(Color::rgb255(255, 85, 60));
    bar->setTintColor(Color::whiteColor());
    auto next = ViewController::create();
    nav->pushViewController(next, false);
    // A black square tinted white on the left, a black one in its own colours on the right.
    next->navigationItem().setLeftBarButtonItem(BarButtonItem::create(Image::solid({20, 20}, 0xff000000)));
    next->navigationItem().setRightBarButtonItem(
        BarButtonItem::create(Image::solid({20, 20}, 0xff000000)->originalRendering()));
    // Rendering at scale 1 makes pixel coordinates equal points.
    auto surface = Renderer::render(*window, 1);
    EXPECT_EQ(surface->pixelAt(100, 40), 0xffff553cu);  // the bar, below the status bar
    // Converting to a null view gives window coordinates, matching the rendered surface.
    auto left = bar->leftItemViews()[0]->convertRectTo(bar->leftItemViews()[0]->bounds(), nullptr);
    auto right = bar->rightItemViews()[0]->convertRectTo(bar->rightItemViews()[0]->bounds(), nullptr);
    // The plain image is drawn as a template in the bar's white tint; the originalRendering one
    // keeps its black.
    EXPECT_EQ(surface->pixelAt(int(left.midX()), int(left.midY())), 0xffffffffu);
    EXPECT_EQ(surface->pixelAt(int(right.midX()), int(right.midY())), 0xff000000u);
}

}  // namespace
