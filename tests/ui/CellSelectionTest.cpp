/*
 * Checks CellSelection, which tracks one selected index path and the pressed row over a
 * VisibleCells map of on-screen cells. A press highlights the cell it starts on, and only a
 * release on that same cell selects it. The list hears about each selection change through
 * deselect and select callbacks passed to pressEnded. show and hide update the selected state of
 * cells as they come on screen or leave it.
 */
#include "platform/ui/CellSelection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ui::CellSelection;
using ui::IndexPath;
using ui::VisibleCells;

namespace {

// The least a list's cell offers; `presses` stands for a table cell's selection style.
struct FakeCell {
    // `lastAnimated` records the animated flag of the latest setSelected call, so tests can see
    // whether a change was animated.
    bool selected = false, highlighted = false, presses = true, lastAnimated = false;
    bool isSelected() const { return selected; }
    bool isHighlighted() const { return highlighted; }
    bool showsPresses() const { return presses; }
    void setSelected(bool on, bool animated) {
        selected = on;
        lastAnimated = animated;
    }
    void setHighlighted(bool on) { highlighted = on; }
};

class CellSelectionTest : public ::testing::Test {
protected:
    CellSelectionTest() {
        // Rows 0 to 2 of section 0 start on screen, each with a plain cell.
        for (int row = 0; row < 3; ++row) visible.insert({0, row}, std::make_shared<FakeCell>());
    }
    FakeCell& cell(int row) { return *visible.find({0, row}); }
    // One tap: a press starting on `down` and ending on `up`, where nullopt means a spot with no
    // cell.
    void tap(std::optional<IndexPath> down, std::optional<IndexPath> up) {
        selection.pressBegan(down);
        selection.pressEnded(
            up,
            [&](const IndexPath& ip) {
                // The report notes whether the selection still holds a row when the deselect
                // callback runs; the expected "deselect 0" shows it has already been cleared by
                // then.
                reports.push_back("deselect " + std::to_string(ip.row) + (selection.selected() ? " while selected" : ""));
            },
            [&](const IndexPath& ip) { reports.push_back("select " + std::to_string(ip.row)); });
    }

    VisibleCells<FakeCell> visible;
    CellSelection<FakeCell> selection{visible};
    std::vector<std::string> reports;
};

TEST_F(CellSelectionTest, PressesHighlightAndOnlyATapOnThePressedCellSelects) {
    selection.pressBegan(IndexPath{0, 1});
    EXPECT_TRUE(cell(1).highlighted);
    // Cancelling a press removes its highlight and reports nothing.
    selection.pressCancelled();
    EXPECT_FALSE(cell(1).highlighted);

    tap(IndexPath{0, 1}, IndexPath{0, 2});  // the finger slid to another cell
    tap(IndexPath{0, 1}, std::nullopt);     // or off the cells
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(cell(1).highlighted);

    cell(2).presses = false;
    selection.pressBegan(IndexPath{0, 2});
    // A cell whose showsPresses() is false is never highlighted.
    EXPECT_FALSE(cell(2).highlighted) << "a cell that shows no presses stays plain";
    selection.pressCancelled();
}

TEST_F(CellSelectionTest, ANewTapDeselectsTheOldCellFirstAndTellsTheListInOrder) {
    tap(IndexPath{0, 0}, IndexPath{0, 0});
    tap(IndexPath{0, 2}, IndexPath{0, 2});
    tap(IndexPath{0, 2}, IndexPath{0, 2});  // tapping the selected cell again only selects it again
    // The old row's deselect is reported before the new row's select; tapping the selected row
    // again reports only a select.
    EXPECT_EQ(reports, (std::vector<std::string>{"select 0", "deselect 0", "select 2", "select 2"}));
    EXPECT_FALSE(cell(0).selected);
    EXPECT_TRUE(cell(2).selected);
    EXPECT_EQ(selection.selected(), (IndexPath{0, 2}));
}

TEST_F(CellSelectionTest, CellsComingOnScreenShowTheSelectionAndLeaveWithoutAPress) {
    // Selecting row 7 works even though it has no visible cell, since the selection is stored by
    // index path.
    selection.select({0, 7}, true);  // not on screen
    FakeCell arriving;
    selection.show(arriving, {0, 7});
    EXPECT_TRUE(arriving.selected);
    FakeCell other{.selected = true};
    selection.show(other, {0, 8});
    EXPECT_FALSE(other.selected) << "a reused cell forgets the row it showed before";

    selection.pressBegan(IndexPath{0, 1});
    // A pressed cell that leaves the screen loses its highlight.
    selection.hide(cell(1));
    EXPECT_FALSE(cell(1).highlighted);

    selection.select({0, 1}, true);
    // select passes its animated flag on to the visible cell.
    EXPECT_TRUE(cell(1).lastAnimated);
    selection.deselect({0, 1}, false);
    EXPECT_FALSE(cell(1).selected);
    EXPECT_EQ(selection.selected(), std::nullopt);

    // select with no animated argument uses a default; clear() then drops the selection.
    selection.select({0, 1});
    selection.clear();
    EXPECT_EQ(selection.selected(), std::nullopt);
}

}  // namespace
