/*
 * Drives a RefreshFooter attached to a 320 x 480 table whose rows come from a small data source,
 * checking when its load-more action runs. Tests scroll to the end, drag, or tap the footer, and
 * count the action's calls in runs. Other tests cover the no-more-data state, hiding on an empty
 * list, replacing the footer and using it alongside a pull-down header.
 */
#include "platform/ui/RefreshFooter.h"

#include "platform/ui/Label.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Data source whose row count the tests change before calling reloadData; each cell comes from the
// reuse queue registered in SetUp.
struct Rows : TableViewDataSource {
    int count = 30;
    int numberOfRowsInSection(TableView&, int) override { return count; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& ip) override {
        return t.dequeueReusableCell("cell", ip);
    }
};

class RefreshFooterTest : public ::testing::Test {
protected:
    void SetUp() override {
        table = TableView::create(Rect(0, 0, 320, 480));
        table->registerCell("cell", [] { return TableViewCell::create(); });
        table->setDataSource(rows);
        // The action only counts its calls and never ends the refresh, so the footer stays
        // refreshing until a test calls endRefreshing.
        footer = RefreshFooter::create([this] { ++runs; });
        table->setFooter(footer);
        table->reloadData();
    }
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<TableView> table;
    std::shared_ptr<RefreshFooter> footer;
    int runs = 0;
};

TEST_F(RefreshFooterTest, TriggersItselfAtTheEndOfTheList) {
    // With 30 rows of 44 points the footer sits at y 1320, just below the last row, and the
    // table's bottom inset grows by the footer's height to make room.
    EXPECT_EQ(footer->frame().y(), 30 * 44);
    EXPECT_EQ(table->contentInset().bottom, RefreshFooter::kHeight);
    EXPECT_EQ(footer->stateLabel()->text(), "点击或上拉加载更多");
    // Dragging up 300 points does not reach the end of 1320 points of rows in a 480-point view, so
    // nothing triggers.
    table->dragBy(0, -300);
    EXPECT_EQ(runs, 0);
    table->scrollToEnd();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(footer->isRefreshing());
    EXPECT_EQ(footer->stateLabel()->text(), "正在加载更多的数据...");
    table->dragBy(0, -100);  // still loading: no second trigger
    EXPECT_EQ(runs, 1);

    // The rows are reloaded before the refresh ends, and the footer moves to 50 * 44 = 2200 to
    // follow the longer list.
    rows->count = 50;
    table->reloadData();
    footer->endRefreshing();
    EXPECT_EQ(footer->state(), RefreshState::idle);
    EXPECT_EQ(footer->frame().y(), 50 * 44);
    table->scrollToEnd();
    EXPECT_EQ(runs, 2);
}

TEST_F(RefreshFooterTest, NoMoreDataStopsTriggeringUntilResetOrEnded) {
    table->scrollToEnd();
    footer->endRefreshingWithNoMoreData();
    EXPECT_EQ(footer->state(), RefreshState::noMoreData);
    EXPECT_EQ(footer->stateLabel()->text(), "已经全部加载完毕");
    // While in noMoreData, neither a drag, scrolling to the end nor a tap runs the action.
    table->dragBy(0, 200);
    table->scrollToEnd();
    footer->touchesEnded({{10, 10}});
    EXPECT_EQ(runs, 1);

    footer->resetNoMoreData();
    EXPECT_EQ(footer->state(), RefreshState::idle);
    footer->endRefreshingWithNoMoreData();
    footer->endRefreshing();  // ending also leaves the no-more-data state
    EXPECT_EQ(footer->state(), RefreshState::idle);
    table->dragBy(0, 200);
    table->scrollToEnd();
    EXPECT_EQ(runs, 2);
}

TEST_F(RefreshFooterTest, EmptyListsDoNotLoadMoreAndShortListsLoadOnADragUp) {
    // With no rows the footer hides, and none of the three triggers runs the action.
    rows->count = 0;
    table->reloadData();
    EXPECT_TRUE(footer->isHidden());
    table->scrollToEnd();
    table->dragBy(0, -100);
    footer->touchesEnded({{10, 10}});
    EXPECT_EQ(runs, 0);

    // Three rows do not fill the view, so a pull down does nothing and an upward drag is what
    // triggers the load.
    rows->count = 3;
    table->reloadData();
    EXPECT_FALSE(footer->isHidden());
    table->dragBy(0, 100);  // a pull down is not a load-more
    EXPECT_EQ(runs, 0);
    table->dragBy(0, -100);
    EXPECT_EQ(runs, 1);
}

TEST_F(RefreshFooterTest, ATapLoadsMoreAndANewFooterReplacesTheOld) {
    footer->touchesEnded({{10, 10}});
    EXPECT_EQ(runs, 1);
    // The replacement has no action; swapping footers keeps the bottom inset at one footer height
    // instead of adding a second, and setting null takes it back to zero.
    auto replacement = RefreshFooter::create();
    table->setFooter(replacement);
    EXPECT_EQ(footer->superview(), nullptr);
    EXPECT_EQ(table->contentInset().bottom, RefreshFooter::kHeight);
    table->setFooter(nullptr);
    EXPECT_EQ(table->contentInset().bottom, 0);
}

TEST_F(RefreshFooterTest, HeaderAndFooterTogether) {
    int pulls = 0;
    // A 300-point pull down runs the header's action and not the footer's; once the header ends,
    // scrolling to the end runs only the footer.
    table->setHeader(RefreshHeader::create([&] { ++pulls; }));
    table->dragBy(0, 300);
    EXPECT_EQ(pulls, 1);
    EXPECT_EQ(runs, 0);
    table->header()->endRefreshing();
    table->scrollToEnd();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(pulls, 1);
}

}  // namespace
