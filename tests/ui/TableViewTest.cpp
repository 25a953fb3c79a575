/*
 * Tests TableView against Rows, one object that is both data source and delegate. Its rows vector
 * gives one entry per section, holding that section's row count. Rows also records how many cells
 * were built, which rows were selected and which were displayed. makeTable registers a counting
 * factory for the "cell" identifier, wires up Rows and reloads, so tests can tell new cells from
 * reused ones. Tests then scroll with dragBy, setContentOffset, scrollToRow, a TouchDispatcher or
 * swipe, and check reuse, the geometry of rows and headers, hit testing and selection. A manual
 * clock keeps animation timing in the test's hands.
 */
#include "platform/ui/TableView.h"

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

using namespace ui;

namespace {

// Counts its prepareForReuse calls and marks awakeFromNib, so a test can see that a cell came back
// from the pool or from the registered factory; it runs the base prepareForReuse first so that
// reset still happens.
struct CountingCell : TableViewCell {
    explicit CountingCell(std::string id) : TableViewCell(TableViewCellStyle::defaultStyle, std::move(id)) {}
    int reuses = 0;
    bool awoke = false;
    void prepareForReuse() override {
        TableViewCell::prepareForReuse();
        ++reuses;
    }
    void awakeFromNib() override { awoke = true; }
};

struct Rows : TableViewDataSource, TableViewDelegate {
    // One element per section; the default {100} is a single section of 100 rows.
    std::vector<int> rows{100};
    // Header and footer heights apply to section 0 only; nullopt leaves the style's default
    // height.
    std::optional<double> header, footer;
    int built = 0;
    std::vector<IndexPath> selected;
    std::vector<IndexPath> displayed;
    int numberOfSections(TableView&) override { return static_cast<int>(rows.size()); }
    int numberOfRowsInSection(TableView&, int s) override { return rows[s]; }
    // Dequeues with the index path and labels each cell "row section.row", so a test can read
    // which row a cell shows.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& ip) override {
        auto cell = t.dequeueReusableCell("cell", ip);
        cell->textLabel()->setText("row " + std::to_string(ip.section) + "." + std::to_string(ip.row));
        return cell;
    }
    std::optional<double> heightForHeader(TableView&, int s) override { return s == 0 ? header : std::nullopt; }
    std::optional<double> heightForFooter(TableView&, int s) override { return s == 0 ? footer : std::nullopt; }
    void willDisplayCell(TableView&, const std::shared_ptr<TableViewCell>&, const IndexPath& ip) override {
        displayed.push_back(ip);
    }
    void didSelectRow(TableView&, const IndexPath& ip) override { selected.push_back(ip); }
};

class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::Clock::shared().useManual();
        base::RunLoop::main().reset();
    }
    std::shared_ptr<TableView> makeTable(TableViewStyle style = TableViewStyle::plain) {
        auto table = TableView::create(Rect(0, 0, 320, 480), style);
        // The factory reads rows when it runs, so a test that swaps rows for a subclass before
        // makeTable gets its builds counted on the new object.
        table->registerCell("cell", [this] {
            ++rows->built;
            auto cell = std::make_shared<CountingCell>("");
            cell->awakeFromNib();
            return cell;
        });
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->reloadData();
        return table;
    }
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
};

// 100 rows of 44 points make 4400 of content; 480 / 44 is about 10.9, so 11 cells cover the first
// screen.
TEST_F(TableViewTest, OnlyVisibleRowsHaveCellsAndCellsAreReusedWhileScrolling) {
    auto table = makeTable();
    EXPECT_EQ(table->contentSize().height, 100 * 44);
    EXPECT_EQ(table->visibleCells().size(), 11u);  // 480 / 44
    int reusesSeen = 0;
    // 45 drags of 97 points ask for 4365, past the largest offset 4400 - 480 = 3920, so the offset
    // clamps there. Row 0 is then off screen and has no cell, and the first visible row is 3920 /
    // 44 rounded down, 89.
    for (int step = 0; step < 45; ++step) {
        table->dragBy(0, -97);
        for (auto& cell : table->visibleCells()) {
            EXPECT_TRUE(cell->frame().intersects(table->bounds()));
            EXPECT_EQ(cell->superview(), table);
            reusesSeen += std::static_pointer_cast<CountingCell>(cell)->reuses;
        }
        EXPECT_LE(table->visibleCells().size(), 12u);
    }
    EXPECT_EQ(table->contentOffset().y, 100 * 44 - 480);
    // No more than 13 cells are ever built for the whole scroll, so most rows must get pooled
    // cells.
    EXPECT_LE(rows->built, 13);
    EXPECT_GT(reusesSeen, 0);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
    auto last = table->cellForRowAtIndexPath({0, 99});
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->textLabel()->text(), "row 0.99");
    EXPECT_EQ(table->indexPathForCell(last), (IndexPath{0, 99}));
    EXPECT_TRUE(std::static_pointer_cast<CountingCell>(last)->awoke);
    EXPECT_EQ(table->indexPathsForVisibleRows().front(), (IndexPath{0, 89}));
}

TEST_F(TableViewTest, DequeueGivesPooledOrRegisteredCellsOnly) {
    auto table = makeTable();
    // An identifier never registered gives null; a registered one gives a factory cell even
    // without an index path.
    EXPECT_EQ(table->dequeueReusableCell("unknown"), nullptr);
    auto fresh = table->dequeueReusableCell("cell");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->reuseIdentifier(), "cell");
    // A cell made by the data source itself with an identifier comes back from the pool.
    table->reloadData();
    EXPECT_NE(table->dequeueReusableCell("cell"), nullptr);
}

// Fresh makes a new cell for every row and never dequeues. It keeps weak pointers so the test can
// count how many of those cells the table still holds.
TEST_F(TableViewTest, ListsThatNeverDequeueKeepABoundedPool) {
    struct Fresh : Rows {
        std::vector<std::weak_ptr<TableViewCell>> made;
        std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath&) override {
            auto cell = TableViewCell::create(TableViewCellStyle::value1, "cell");
            made.push_back(cell);
            return cell;
        }
    };
    auto fresh = std::make_shared<Fresh>();
    fresh->rows = {1000};
    rows = fresh;
    auto table = makeTable();
    // 100 drags of 400 points pass well over 500 of the 1000 rows, yet at most 76 of the cells
    // made may still be alive.
    for (int i = 0; i < 100; ++i) table->dragBy(0, -400);
    size_t alive = 0;
    for (auto& w : fresh->made) alive += !w.expired();
    EXPECT_GT(fresh->made.size(), 500u);
    EXPECT_LE(alive, 64u + 12u);
}

// With 3 rows the content is 132 points, shorter than the 480-point table, so the offset of 2000
// clamps to 0. The earlier cells are reused, keeping builds at 12 or fewer.
TEST_F(TableViewTest, ReloadWithFewerRowsClampsTheOffsetAndPoolsTheCells) {
    auto table = makeTable();
    table->setContentOffset({0, 2000});
    rows->rows = {3};
    table->reloadData();
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_EQ(table->visibleCells().size(), 3u);
    EXPECT_LE(rows->built, 12);
}

// Grouped: header 10, two rows of 44 make 88, footer 0.1, then section 1 takes the grouped default
// of 18 for its header and for its footer. Plain uses 0 for those defaults instead.
TEST_F(TableViewTest, SectionHeaderAndFooterHeightsByStyleAndDelegate) {
    rows->rows = {2, 2};
    rows->header = 10;
    rows->footer = 0.1;
    auto grouped = makeTable(TableViewStyle::grouped);
    EXPECT_EQ(grouped->rectForRow({0, 0}).y(), 10);
    EXPECT_DOUBLE_EQ(grouped->rectForHeaderInSection(1).y(), 10 + 88 + 0.1);
    EXPECT_DOUBLE_EQ(grouped->rectForRow({1, 0}).y(), 10 + 88 + 0.1 + 18);  // grouped default header
    EXPECT_DOUBLE_EQ(grouped->contentSize().height, 10 + 88 + 0.1 + 18 + 88 + 18);

    auto plain = makeTable(TableViewStyle::plain);
    EXPECT_DOUBLE_EQ(plain->rectForRow({1, 0}).y(), 10 + 88 + 0.1);  // plain default 0
    EXPECT_DOUBLE_EQ(plain->contentSize().height, 10 + 88 + 0.1 + 88);
}

// Headed gives every section a 30-point header view tagged 1000 plus its section, and counts how
// often it is asked for one.
TEST_F(TableViewTest, TableHeaderFooterAndSectionViewsTakeTheirPlaces) {
    struct Headed : Rows {
        int asked = 0;
        std::shared_ptr<View> viewForHeader(TableView&, int s) override {
            ++asked;
            auto v = View::create();
            v->setTag(1000 + s);
            return v;
        }
        std::optional<double> heightForHeader(TableView&, int) override { return 30; }
    };
    auto headed = std::make_shared<Headed>();
    headed->rows = {10, 10, 10};
    rows = headed;
    auto table = makeTable();
    // The table header and footer keep their heights but are stretched to the table's 320 width.
    // Rows start after the 100-point header plus section 0's 30-point header, at 130, and each
    // section adds 30 + 10 * 44 = 470.
    table->setTableHeaderView(View::create(Rect(0, 0, 1, 100)));
    table->setTableFooterView(View::create(Rect(0, 0, 1, 60)));
    table->reloadData();
    EXPECT_EQ(table->tableHeaderView()->frame(), Rect(0, 0, 320, 100));
    EXPECT_EQ(table->rectForRow({0, 0}).y(), 130);
    double end = 100 + 3 * (30 + 440);
    EXPECT_EQ(table->tableFooterView()->frame(), Rect(0, end, 320, 60));
    EXPECT_EQ(table->contentSize().height, end + 60);
    // Only the headers on screen have views.
    ASSERT_NE(table->headerViewForSection(0), nullptr);
    EXPECT_EQ(table->headerViewForSection(0)->frame(), Rect(0, 100, 320, 30));
    EXPECT_EQ(table->headerViewForSection(1), nullptr);
    // Row 1.0 sits at 100 + 470 + 30 = 600, so the screen then shows 600..1080. Section 0's header
    // at 100..130 leaves the screen, and section 2's header at 1040 comes onto it, as a subview of
    // the table.
    table->scrollToRow({1, 0}, TableViewScrollPosition::top, false);
    EXPECT_EQ(table->headerViewForSection(0), nullptr);
    ASSERT_NE(table->headerViewForSection(2), nullptr);
    EXPECT_EQ(table->headerViewForSection(2)->tag(), 1002);
    EXPECT_EQ(table->headerViewForSection(2)->superview(), table);
}

// Section 0 has a 20-point header and rows down to 20 + 5 * 44 = 240; section 1 gets the plain
// default header of 0. Points are taken in content coordinates, so the offset of 440 does not
// shift them.
TEST_F(TableViewTest, IndexPathForPointUsesContentCoordinates) {
    rows->rows = {5, 100};
    rows->header = 20;
    auto table = makeTable();
    table->setContentOffset({0, 440});
    // (445 - 240) / 44 is about 4.66, so the point falls in row 4 of section 1.
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 440 + 5}), (IndexPath{1, 4}));  // 20 + 5*44 = 240 ... 440
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 30}), (IndexPath{0, 0}));
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 5}), std::nullopt);  // the header
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 1e6}), std::nullopt);
}

TEST_F(TableViewTest, ATapOnARowSelectsItThroughHitTesting) {
    auto root = View::create(Rect(0, 0, 320, 568));
    auto table = makeTable();
    table->setFrame(Rect(0, 64, 320, 480));
    root->addSubview(table);
    table->setContentOffset({0, 440});
    // Screen y 69 is 5 points into the table; with offset 440 that is content y 445, and 445 / 44
    // rounds down to row 10.
    Point screen{100, 64 + 5};
    auto hit = root->hitTest(screen);
    ASSERT_NE(hit, nullptr);
    // The row is highlighted on touch-down and only selected, with didSelectRow called, on
    // touch-up.
    hit->touchesBegan({hit->convertPointFrom(screen, nullptr)});
    auto cell = table->cellForRowAtIndexPath({0, 10});
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->isHighlighted());
    hit->touchesEnded({hit->convertPointFrom(screen, nullptr)});
    EXPECT_EQ(rows->selected, std::vector<IndexPath>{(IndexPath{0, 10})});
    EXPECT_TRUE(cell->isSelected());
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 10}));
    table->deselectRow({0, 10}, true);
    EXPECT_FALSE(cell->isSelected());

    // With selection turned off, the same tap adds nothing to the selected list.
    table->setAllowsSelection(false);
    hit->touchesBegan({hit->convertPointFrom(screen, nullptr)});
    hit->touchesEnded({hit->convertPointFrom(screen, nullptr)});
    EXPECT_EQ(rows->selected.size(), 1u);
}

TEST_F(TableViewTest, FingerDragsScrollTapsSelectAndNestedListsHandSidewaysDragsToThePager) {
    auto root = View::create(Rect(0, 0, 320, 480));
    auto table = makeTable();
    root->addSubview(table);
    TouchDispatcher finger(root);
    // A 300-point upward drag scrolls by exactly 300 and selects nothing.
    finger.drag({100, 400}, {100, 100});
    EXPECT_EQ(table->contentOffset().y, 300);
    EXPECT_TRUE(rows->selected.empty());
    finger.tap({100, 20});
    EXPECT_EQ(rows->selected, std::vector<IndexPath>{(IndexPath{0, 7})});  // (300 + 20) / 44

    // A drag that starts on a button inside a cell moves the list instead.
    auto cell = table->cellForRowAtIndexPath({0, 8});
    auto button = Button::create(Rect(0, 0, 100, 44));
    cell->contentView()->addSubview(button);
    Point onButton = button->convertPointTo({50, 22}, nullptr);
    // The drag begins on a button inside row 8, and the list still moves 100 more, to 400.
    finger.drag(onButton, {onButton.x, onButton.y - 100});
    EXPECT_EQ(table->contentOffset().y, 400);

    // A vertical list on a sideways pager: a sideways drag pages the pager.
    auto pager = ScrollView::create(Rect(0, 0, 320, 480));
    // The pager is three 320-point pages wide. The sideways drag of 200 points turns it one page,
    // and the table's vertical offset stays at 400 despite the 10-point vertical drift.
    pager->setContentSize({960, 480});
    pager->setPagingEnabled(true);
    table->removeFromSuperview();
    pager->addSubview(table);
    root->addSubview(pager);
    finger.drag({250, 200}, {50, 210});
    EXPECT_EQ(pager->contentOffset().x, 320);
    EXPECT_EQ(table->contentOffset().y, 400);
}

// Top puts row 20 at 20 * 44 = 880. Bottom puts the row's bottom edge, 21 * 44 = 924, at the
// table's bottom: 924 - 480 = 444. Row 99 at the top would pass the largest offset 3920, so it
// clamps. Row 500 does not exist and leaves the offset as it was.
TEST_F(TableViewTest, ScrollToRowPositionsAndClamps) {
    auto table = makeTable();
    table->scrollToRow({0, 20}, TableViewScrollPosition::top, false);
    EXPECT_EQ(table->contentOffset().y, 20 * 44);
    table->scrollToRow({0, 20}, TableViewScrollPosition::bottom, false);
    EXPECT_EQ(table->contentOffset().y, 21 * 44 - 480);
    table->scrollToRow({0, 99}, TableViewScrollPosition::top, false);
    EXPECT_EQ(table->contentOffset().y, 100 * 44 - 480);
    table->scrollToRow({0, 500}, TableViewScrollPosition::top, false);  // no such row
    EXPECT_EQ(table->contentOffset().y, 100 * 44 - 480);
    EXPECT_NE(table->cellForRowAtIndexPath({0, 99}), nullptr);
}

TEST_F(TableViewTest, APagerTurnedAQuarterTurnPagesLeftToRight) {
    // Six pages, each 375 tall to match the table's unrotated 375-point height, so one row fills a
    // page. Each cell's content view is turned back a quarter turn to stand upright on screen.
    struct Pages : TableViewDataSource, TableViewDelegate {
        int ended = 0;
        int numberOfRowsInSection(TableView&, int) override { return 6; }
        std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath&) override {
            auto cell = t.dequeueReusableCell("ContentCell");
            cell->contentView()->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
            return cell;
        }
        std::optional<double> heightForRow(TableView&, const IndexPath&) override { return 375; }
        void scrollViewDidEndDecelerating(ScrollView&) override { ++ended; }
    };
    auto pages = std::make_shared<Pages>();
    auto root = View::create(Rect(0, 0, 375, 667));
    auto pager = TableView::create(Rect(0, 0, 667 - 110, 375));
    root->addSubview(pager);
    pager->registerCell("ContentCell", [] { return TableViewCell::create(); });
    // Turned -90 degrees, the 557 by 375 table stands 375 wide and 557 tall on screen; centred at
    // y 333.5 + 55 = 388.5, its top is 388.5 - 557 / 2 = 110.
    pager->setCenter({375 / 2.0, 667 / 2.0 + 55});
    pager->setTransform(AffineTransform::rotation(-std::numbers::pi / 2));
    pager->setSeparatorStyle(TableViewCellSeparatorStyle::none);
    pager->setPagingEnabled(true);
    pager->setDataSource(pages);
    pager->setDelegate(pages);
    pager->reloadData();
    EXPECT_NEAR(pager->frame().y(), 110, 1e-9);
    EXPECT_EQ(pager->indexPathsForVisibleRows(), std::vector<IndexPath>{(IndexPath{0, 0})});

    // One left swipe moves one page, ends deceleration once, and leaves row 1 at the offset as the
    // only visible row.
    pager->swipe(SwipeDirection::left);
    EXPECT_EQ(pages->ended, 1);
    EXPECT_EQ(pager->indexPathForRowAtPoint(pager->contentOffset()), (IndexPath{0, 1}));
    EXPECT_EQ(pager->indexPathsForVisibleRows(), std::vector<IndexPath>{(IndexPath{0, 1})});
    // The page's upright content: its top-left corner sits at the pager's top-left on screen.
    auto cell = pager->cellForRowAtIndexPath({0, 1});
    Rect onScreen = cell->contentView()->convertRectTo(cell->contentView()->bounds(), nullptr);
    EXPECT_NEAR(onScreen.x(), 0, 1e-6);
    EXPECT_NEAR(onScreen.y(), 110, 1e-6);
    EXPECT_NEAR(onScreen.width(), 375, 1e-6);
    // Two right swipes from row 1 come back to row 0, not past it.
    pager->swipe(SwipeDirection::right);
    pager->swipe(SwipeDirection::right);
    EXPECT_EQ(pager->indexPathForRowAtPoint(pager->contentOffset()), (IndexPath{0, 0}));
}

// A plain subview added to the table lives in content coordinates: at y 100 with offset 300 it
// appears at 100 - 300 = -200 in the root. It stays the last subview, above the cells.
TEST_F(TableViewTest, SubviewsScrollWithTheContentAndStayAboveCells) {
    auto root = View::create(Rect(0, 0, 320, 480));
    auto table = makeTable();
    root->addSubview(table);
    auto image = View::create(Rect(100, 100, 50, 50));
    table->addSubview(image);
    table->setContentOffset({0, 300});
    EXPECT_EQ(image->convertPointTo({0, 0}, root.get()).y, -200);
    EXPECT_EQ(table->subviews().back(), image);
}

}  // namespace
