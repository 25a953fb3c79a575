/*
 * Tests a collection view that lays out cells with a flow layout and reuses them, using one object
 * as both the data source and the delegate. The fixture sets a 100 by 100 item size with 10 points
 * of spacing, registers a factory for the "Cell" identifier and only then reloads, so the first
 * layout already dequeues through that factory. The data source answers counts, cells and an
 * optional size for item 0, and records selections. Each test changes the data source or the
 * layout, reloads, and reads back frames, visible cells and offsets.
 */
#include "platform/ui/CollectionView.h"

#include "platform/ui/CollectionViewCell.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Counts how often the view recycles this cell; it still calls the base reset first so the cell's
// own state is cleared.
struct CountingCell : CollectionViewCell {
    int reuses = 0;
    void prepareForReuse() override {
        CollectionViewCell::prepareForReuse();
        ++reuses;
    }
};

// The item count and the size override are plain fields: a test edits them and calls reloadData to
// make the view ask again.
struct Grid : CollectionViewDataSource, CollectionViewDelegate {
    int count = 6;
    int built = 0;
    std::vector<IndexPath> selected;
    // When set, only item 0 gets this size; every other item falls back to the layout's itemSize
    // because the delegate returns nullopt for it.
    std::optional<Size> special;
    int numberOfItemsInSection(CollectionView&, int) override { return count; }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& c, const IndexPath& ip) override {
        // Cells come from the reuse queue, so whether the factory runs or a cell is recycled
        // depends on which cells have left the bounds.
        return c.dequeueReusableCell("Cell", ip);
    }
    std::optional<Size> sizeForItemAtIndexPath(CollectionView&, const IndexPath& ip) override {
        return ip.row == 0 ? special : std::nullopt;
    }
    void didSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override { selected.push_back(ip); }
};

class CollectionViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        layout->setItemSize({100, 100});
        layout->setMinimumInteritemSpacing(10);
        layout->setMinimumLineSpacing(10);
        grid = CollectionView::create(Rect(0, 50, 320, 250), layout);
        // The factory counts each build on the shared source, which is what the reuse test bounds.
        grid->registerCell("Cell", [this] {
            ++source->built;
            auto cell = std::make_shared<CountingCell>();
            cell->awakeFromNib();
            return cell;
        });
        grid->setDataSource(source);
        grid->setDelegate(source);
        root->addSubview(grid);
        grid->reloadData();
    }
    std::shared_ptr<View> root = View::create(Rect(0, 0, 320, 480));
    std::shared_ptr<CollectionViewFlowLayout> layout = CollectionViewFlowLayout::create();
    std::shared_ptr<Grid> source = std::make_shared<Grid>();
    std::shared_ptr<CollectionView> grid;
};

TEST_F(CollectionViewTest, CellsSitAtTheLayoutsFramesAndATapSelects) {
    EXPECT_EQ(grid->visibleCells().size(), 6u);
    auto cell = grid->cellForItemAtIndexPath({0, 4});
    ASSERT_NE(cell, nullptr);
    // A 320-wide grid fits three 100-wide items with two 10-point gaps, so item 4 is row 1, column
    // 1: x = 110, y = 110.
    EXPECT_EQ(cell->frame(), Rect(110, 110, 100, 100));
    EXPECT_EQ(cell->contentView()->frame(), Rect(0, 0, 100, 100));
    EXPECT_EQ(grid->indexPathForCell(cell), (IndexPath{0, 4}));

    // The grid sits 50 points down in root, so this screen point is (150, 150) in the grid, inside
    // item 4's 110...210 square.
    Point screen{150, 50 + 150};
    auto hit = root->hitTest(screen);
    ASSERT_NE(hit, nullptr);
    hit->touchesBegan({hit->convertPointFrom(screen, nullptr)});
    hit->touchesEnded({hit->convertPointFrom(screen, nullptr)});
    EXPECT_EQ(source->selected, std::vector<IndexPath>{(IndexPath{0, 4})});
    EXPECT_TRUE(cell->isSelected());
}

TEST_F(CollectionViewTest, OnlyVisibleItemsHaveCellsAndTheyAreReused) {
    // 60 items make 20 rows, so the content height is 20 * 110 minus the trailing 10, which gives
    // 2190.
    source->count = 60;  // 20 rows of 3, 110 apart
    grid->reloadData();
    EXPECT_EQ(grid->contentSize().height, 20 * 110 - 10);
    // A 250-tall bounds shows the rows at y 0, 110 and 220, which is three rows of three.
    EXPECT_EQ(grid->visibleCells().size(), 9u);
    int reuses = 0;
    // 30 drags of 77 points go well past the top rows, so the cells built for them must be
    // recycled for later items.
    for (int i = 0; i < 30; ++i) grid->dragBy(0, -77);
    for (auto& c : grid->visibleCells()) {
        reuses += std::static_pointer_cast<CountingCell>(c)->reuses;
        EXPECT_TRUE(c->frame().intersects(grid->bounds()));
    }
    EXPECT_GT(reuses, 0);
    EXPECT_LE(source->built, 15);
    EXPECT_EQ(grid->cellForItemAtIndexPath({0, 0}), nullptr);
    EXPECT_NE(grid->cellForItemAtIndexPath({0, 59}), nullptr);
}

TEST_F(CollectionViewTest, DelegateSizesAndPaging) {
    source->special = Size{320, 40};
    grid->reloadData();
    EXPECT_EQ(grid->frameForItem({0, 0}), Rect(0, 0, 320, 40));
    // Item 0 is 40 tall, so the next line starts at 40 plus the 10-point line spacing.
    EXPECT_EQ(grid->frameForItem({0, 1}).y(), 50);
    // An identifier with no registered factory yields no cell.
    EXPECT_EQ(grid->dequeueReusableCell("nope", {0, 0}), nullptr);

    layout->setScrollDirection(CollectionViewScrollDirection::horizontal);
    layout->setItemSize({320, 250});
    layout->setMinimumLineSpacing(0);
    source->special.reset();
    grid->setCollectionViewLayout(layout);
    grid->setPagingEnabled(true);
    grid->reloadData();
    // Six full-page items side by side with no line spacing give 6 * 320 = 1920 points of width.
    EXPECT_EQ(grid->contentSize(), (Size{6 * 320, 250}));
    grid->swipe(SwipeDirection::left);
    // With paging on, a swipe moves the offset by exactly one page width, so only item 1 is left
    // visible.
    EXPECT_EQ(grid->contentOffset().x, 320);
    EXPECT_EQ(grid->indexPathsForVisibleItems(), std::vector<IndexPath>{(IndexPath{0, 1})});
}

}  // namespace
