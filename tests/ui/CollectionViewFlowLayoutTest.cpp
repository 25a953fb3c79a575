/*
 * Checks CollectionViewFlowLayout, which places item sizes section by section into lines and
 * returns one frame list per section plus the content size. Each line holds as many items as fit
 * between the section insets with the minimum spacing. Extra width is shared out between the items
 * of a full line, so the line reaches both edges. A short last line keeps the spacing of the full
 * lines above it, and an item alone on its line is centred. Horizontal scrolling swaps the axes,
 * so columns fill from top to bottom.
 */
#include "platform/ui/CollectionViewFlowLayout.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// A 375 by 667 view size used as the test viewport.
constexpr double W = 375, H = 667;

// Compares each edge separately within 1e-9, since the frames come from floating-point arithmetic.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

TEST(CollectionViewFlowLayoutTest, HomeGridThreeByTwo) {
    CollectionViewFlowLayout layout;
    // Each item is 125 - 0.8 = 124.2 wide, so three take 372.6 and leave 375 - 0.2 - 372.6 = 2.2
    // for the two gaps.
    layout.setItemSize({W / 3 - 0.8, H / 5});
    layout.setSectionInset({0.1, 0.1, 0.1, 0.1});
    layout.setMinimumInteritemSpacing(0.1);
    layout.setMinimumLineSpacing(1.0);
    // The view is taller than the two rows, and the content height is still the rows plus their
    // insets.
    auto r = layout.layout({std::vector<Size>(6, layout.itemSize)}, {W, 2 * H / 5 + 23});
    ASSERT_EQ(r.frames.size(), 1u);
    const auto& f = r.frames[0];
    // Three to a row; the spare width is shared out between them.
    double spacing = (W - 0.2 - 3 * (W / 3 - 0.8)) / 2;
    EXPECT_NEAR(spacing, 2.2 / 2, 1e-9);
    for (int i = 0; i < 6; ++i) {
        double x = 0.1 + (i % 3) * (W / 3 - 0.8 + spacing);
        double y = 0.1 + (i / 3) * (H / 5 + 1.0);
        expectRect(f[i], Rect(x, y, W / 3 - 0.8, H / 5));
    }
    // The third item of each row ends at the right inset, 375 - 0.1.
    EXPECT_NEAR(f[5].maxX(), W - 0.1, 1e-9);
    EXPECT_NEAR(r.contentSize.height, 0.1 + 2 * H / 5 + 1.0 + 0.1, 1e-9);
    EXPECT_EQ(r.contentSize.width, W);
}

TEST(CollectionViewFlowLayoutTest, OneFullLineIsSpreadAndAShortLastLineKeepsTheColumns) {
    CollectionViewFlowLayout layout;
    // Three items take 373 of the 375 width, leaving 1 for each gap once the line is spread.
    double side = (W - 2) / 3;
    layout.setItemSize({side, side});
    layout.setSectionInset({});
    layout.setMinimumInteritemSpacing(0.1);
    layout.setMinimumLineSpacing(0.1);
    auto one = layout.layout({std::vector<Size>(3, layout.itemSize)}, {W, side + 65});
    EXPECT_NEAR(one.frames[0][2].maxX(), W, 1e-9);  // a full single line reaches both edges

    // Seven items make lines of 3, 3 and 1; with no insets, item 6 starts the third line at y = 2
    // × (side + 0.1).
    auto seven = layout.layout({std::vector<Size>(7, layout.itemSize)}, {W, 300});
    EXPECT_NEAR(seven.frames[0][6].x(), 0, 1e-9);
    EXPECT_NEAR(seven.frames[0][6].y(), 2 * (side + 0.1), 1e-9);
    auto five = layout.layout({std::vector<Size>(5, layout.itemSize)}, {W, 300});
    // The short second line of five items uses the full-line spacing, so item 4 sits in item 1's
    // column.
    EXPECT_NEAR(five.frames[0][4].x(), five.frames[0][1].x(), 1e-9);
}

TEST(CollectionViewFlowLayoutTest, MixedSizesSectionsAndSidewaysScrolling) {
    CollectionViewFlowLayout layout;
    layout.setSectionInset({10, 20, 10, 20});
    layout.setMinimumInteritemSpacing(5);
    layout.setMinimumLineSpacing(8);
    // 100-wide view, 60 available: 30 + 5 + 20 fits, the next 30 goes on a new line.
    auto r = layout.layout({{{30, 10}, {20, 20}, {30, 10}}, {{60, 5}}}, {100, 500});
    expectRect(r.frames[0][0], Rect(20, 15, 30, 10));  // centred in its 20-high line
    // Two items on the line are spread, so the 20-wide item ends at the right inset: 100 - 20 - 20
    // = 60.
    expectRect(r.frames[0][1], Rect(60, 10, 20, 20));   // the line is spread to the right edge
    expectRect(r.frames[0][2], Rect(35, 38, 30, 10));   // alone on its line: centred
    // Section 0 ends at 48; adding its bottom inset of 10 and section 1's top inset of 10 gives y
    // = 68.
    expectRect(r.frames[1][0], Rect(20, 68, 60, 5));
    // 68 + 5 + 10 = 83.
    EXPECT_EQ(r.contentSize.height, 83);

    layout.setScrollDirection(CollectionViewScrollDirection::horizontal);
    layout.setSectionInset({});
    layout.setMinimumInteritemSpacing(0);
    layout.setMinimumLineSpacing(0);
    // Two 50-high items fill each 100-high column, so five items need three columns, 300 wide.
    auto sideways = layout.layout({std::vector<Size>(5, Size{100, 50})}, {100, 100});
    expectRect(sideways.frames[0][1], Rect(0, 50, 100, 50));  // columns fill top to bottom
    expectRect(sideways.frames[0][2], Rect(100, 0, 100, 50));
    EXPECT_EQ(sideways.contentSize, (Size{300, 100}));
}

}  // namespace
