/*
 * Drives a SlidingTabBar inside a fixed 375-point root view, with the shared clock, run loop and
 * screen reset first so each test starts from the same global state. SetUp gives the bar six
 * titles, the same colours for the selected title and the slider, and both an item callback and a
 * delegate. Each test then either taps through the root's hit testing or selects from code. It
 * checks the two report lists, the label colours and the slider frame. A selection counts as a tap
 * only when it shows up in those lists.
 */
#include "platform/ui/SlidingTabBar.h"

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// One accent for both the selected title and the slider, so a label's text colour can be compared
// straight against it.
const Color kAccent = Color::rgb255(255, 85, 60);

// Records, in order, every index the delegate is told about, to compare with the list the item
// callback fills.
struct Listener : SlidingTabBarDelegate {
    std::vector<int> reported;
    void slidingTabBarDidSelectIndex(SlidingTabBar&, int index) override { reported.push_back(index); }
};

class SlidingTabBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::Clock::shared().useManual();
        base::RunLoop::main().reset();
        Screen::main().reset();
        bar = SlidingTabBar::create();
        // The bar sits 64 points down the root, so the points passed to tapAt add 64 to reach it.
        bar->setFrame(Rect(0, 64, 375, 46));
        root->addSubview(bar);
        bar->setTitles({"全部", "待接单", "待到店", "体验中", "已成交", "已取消"});
        bar->setTitleColor(Color::black());
        bar->setSelectedTitleColor(kAccent);
        bar->setSliderColor(kAccent);
        // A tap must reach both the callback (taps) and the delegate (listener->reported); code
        // selection must reach neither.
        bar->setItemSelectedCallback([this](int i) { taps.push_back(i); });
        bar->setTabBarDelegate(listener);
    }
    void TearDown() override { base::RunLoop::main().reset(); }
    // Hit-tests in root coordinates, then sends began and ended at the same spot converted into
    // the hit view's own coordinates, as one still finger would.
    void tapAt(Point screen) {
        auto hit = root->hitTest(screen);
        ASSERT_NE(hit, nullptr);
        hit->touchesBegan({hit->convertPointFrom(screen, nullptr)});
        hit->touchesEnded({hit->convertPointFrom(screen, nullptr)});
    }
    std::shared_ptr<View> root = View::create(Rect(0, 0, 375, 667));
    std::shared_ptr<SlidingTabBar> bar;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    std::vector<int> taps;
};

// Six titles share the 375-point width equally: 375 / 6 = 62.5 each, so nothing scrolls, and the
// slider under item 0 is centred at 31.25 with its bottom on the bar's 46-point bottom edge.
TEST_F(SlidingTabBarTest, DefaultFrameAndSharedWidths) {
    auto fresh = SlidingTabBar::create();
    EXPECT_EQ(fresh->frame(), Rect(0, 0, 375, 46));
    EXPECT_EQ(bar->selectedIndex(), 0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bar->itemFrame(i), Rect(i * 62.5, 0, 62.5, 46));
    EXPECT_FALSE(bar->canScrollHorizontally());
    EXPECT_EQ(bar->itemLabel(0)->textColor(), kAccent);
    EXPECT_EQ(bar->itemLabel(1)->textColor(), Color::black());
    EXPECT_NEAR(bar->slider()->frame().midX(), 62.5 / 2, 1e-9);
    EXPECT_EQ(bar->slider()->frame().maxY(), 46);
}

TEST_F(SlidingTabBarTest, ATapOnAnotherItemIsReportedAndMovesTheSlider) {
    // x = 250 + 30 = 280 lies in item 4's span 250..312.5, and y 84 is 20 points into the bar; the
    // slider then centres at 250 + 31.25.
    tapAt({4 * 62.5 + 30, 64 + 20});
    EXPECT_EQ(taps, std::vector<int>{4});
    EXPECT_EQ(listener->reported, std::vector<int>{4});
    EXPECT_EQ(bar->selectedIndex(), 4);
    EXPECT_EQ(bar->itemLabel(4)->textColor(), kAccent);
    EXPECT_EQ(bar->itemLabel(0)->textColor(), Color::black());
    EXPECT_NEAR(bar->slider()->frame().midX(), 4 * 62.5 + 31.25, 1e-9);

    tapAt({4 * 62.5 + 10, 64 + 20});  // the selected item: nothing
    EXPECT_EQ(taps.size(), 1u);
}

// setSelectedIndex moves the slider but calls neither the callback nor the delegate; index 17 lies
// past the six titles and changes nothing, while tapItem reports like a real tap.
TEST_F(SlidingTabBarTest, SelectingFromCodeReportsNothing) {
    bar->setSelectedIndex(3);
    EXPECT_EQ(bar->selectedIndex(), 3);
    EXPECT_TRUE(taps.empty());
    EXPECT_TRUE(listener->reported.empty());
    EXPECT_NEAR(bar->slider()->frame().midX(), 3 * 62.5 + 31.25, 1e-9);
    bar->setSelectedIndex(17);  // out of range: ignored
    EXPECT_EQ(bar->selectedIndex(), 3);
    bar->tapItem(0);
    EXPECT_EQ(taps, std::vector<int>{0});
}

// Ten long titles need more than 375 / 10 = 37.5 each, so the bar scrolls; selecting item 9
// without animation must leave its frame inside the bounds, both in the bar's own coordinates.
TEST_F(SlidingTabBarTest, LongTitlesScrollAndCodeSelectionBringsTheItemIntoView) {
    std::vector<std::string> titles;
    for (int i = 0; i < 10; ++i) titles.push_back("很长的标题文字" + std::to_string(i));
    bar->setTitles(titles);
    EXPECT_TRUE(bar->canScrollHorizontally());
    EXPECT_GT(bar->itemFrame(0).width(), 37.5);
    bar->setSelectedIndex(9, false);
    Rect visible = bar->bounds();
    Rect item = bar->itemFrame(9);
    EXPECT_GE(item.minX(), visible.minX() - 1e-9);
    EXPECT_LE(item.maxX(), visible.maxX() + 1e-9);
    EXPECT_TRUE(taps.empty());

    // After a height change to 40, layout must carry the new height to the slider's bottom and the
    // label heights; a fixed width of 80 then puts item 2 at 2 * 80 = 160 and the content at 10 *
    // 80 = 800.
    bar->setFrame(Rect(0, 64, 375, 40));
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->slider()->frame().maxY(), 40);
    EXPECT_EQ(bar->itemLabel(0)->frame().height(), 40);
    bar->setItemWidth(80);
    EXPECT_EQ(bar->itemFrame(2), Rect(160, 0, 80, 40));
    EXPECT_EQ(bar->contentSize().width, 800);
}

}  // namespace
