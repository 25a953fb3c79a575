/*
 * Keeps a grid of item frames from the data source's counts and the delegate's sizes, and gives
 * cells only to the items on screen. ensureLayout rebuilds frames_ lazily whenever the layout is
 * invalidated or the bounds size changes, and every counting or lookup method calls it first.
 * layoutVisible runs on each offset change and each reload: it pools cells that left the bounds,
 * moves the cells that stay, and asks the data source for cells for newly visible items. Selection
 * and tap tracking go through selection_, which works over the same visible_ map, so pooled cells
 * lose their selected look.
 */
#include "platform/ui/CollectionView.h"

#include "platform/ui/CollectionViewCell.h"

#include <set>

namespace ui {

std::shared_ptr<CollectionView> CollectionView::create(Rect frame, std::shared_ptr<CollectionViewFlowLayout> layout) {
    return std::make_shared<CollectionView>(frame, std::move(layout));
}

CollectionView::CollectionView(Rect frame, std::shared_ptr<CollectionViewFlowLayout> layout)
    : ScrollView(frame), layout_(layout ? std::move(layout) : CollectionViewFlowLayout::create()) {
    setBackgroundColor(Color::black());
}

CollectionView::~CollectionView() = default;

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout) {
    layout_ = layout ? std::move(layout) : CollectionViewFlowLayout::create();
    invalidateLayout();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    invalidateLayout();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
    collectionDelegate_ = delegate;
    std::weak_ptr<ScrollViewDelegate> scroll;
    // The same object becomes the scroll view's delegate; an expired pointer clears that delegate
    // too.
    if (auto d = delegate.lock()) scroll = std::static_pointer_cast<ScrollViewDelegate>(d);
    ScrollView::setDelegate(scroll);
    invalidateLayout();
}

void CollectionView::registerCell(const std::string& identifier, CellBuilder builder) {
    cells_.registerCell(identifier, std::move(builder));
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& identifier,
                                                                        const IndexPath& ip) {
    auto cell = cells_.dequeue(identifier);
    // The frame is only set for a valid index path; otherwise the cell keeps whatever frame it
    // had.
    if (cell && validIndexPath(ip)) cell->setFrame(frameForItem(ip));
    return cell;
}

void CollectionView::enqueue(const std::shared_ptr<CollectionViewCell>& cell) {
    // Selection state is cleared from the cell before it leaves the view and goes back to the
    // pool.
    selection_.hide(*cell);
    cell->removeFromSuperview();
    cells_.enqueue(cell);
}

void CollectionView::invalidateLayout() {
    layoutValid_ = false;
    setNeedsLayout();
}

void CollectionView::ensureLayout() {
    // Only the size is compared, so scrolling, which moves the bounds origin, never forces a new
    // layout.
    if (layoutValid_ && laidOutFor_ == bounds().size) return;
    layoutValid_ = true;
    laidOutFor_ = bounds().size;
    auto source = dataSource();
    auto delegate = collectionDelegate();
    std::vector<std::vector<Size>> sizes;
    // Negative counts from the data source are treated as zero; with no data source there are no
    // sections.
    int sections = source ? std::max(0, source->numberOfSections(*this)) : 0;
    for (int s = 0; s < sections; ++s) {
        int items = std::max(0, source->numberOfItemsInSection(*this, s));
        // Each item starts at the layout's itemSize; a delegate size of nullopt keeps it.
        std::vector<Size> row(items, layout_->itemSize);
        if (delegate)
            for (int i = 0; i < items; ++i)
                if (auto size = delegate->sizeForItemAtIndexPath(*this, {s, i})) row[i] = *size;
        sizes.push_back(std::move(row));
    }
    auto result = layout_->layout(sizes, bounds().size);
    frames_ = std::move(result.frames);
    setContentSize(result.contentSize);
}

int CollectionView::numberOfSections() {
    ensureLayout();
    // Counts come from frames_, not from the data source, so they always match the frames in use.
    return static_cast<int>(frames_.size());
}

int CollectionView::numberOfItemsInSection(int section) {
    ensureLayout();
    if (section < 0 || section >= static_cast<int>(frames_.size())) return 0;
    return static_cast<int>(frames_[section].size());
}

bool CollectionView::validIndexPath(const IndexPath& ip) {
    // An out-of-range section yields zero items, so any row fails for it.
    return ip.row >= 0 && ip.row < numberOfItemsInSection(ip.section);
}

Rect CollectionView::frameForItem(const IndexPath& ip) {
    if (!validIndexPath(ip)) return Rect();
    return frames_[ip.section][ip.row];
}

void CollectionView::reloadData() {
    auto keep = sharedAs<CollectionView>();
    selection_.clear();
    // Every visible cell goes back to the pool before the frames are rebuilt.
    for (auto& cell : visible_.takeAll()) enqueue(cell);
    layoutValid_ = false;
    ensureLayout();
    // While the user drags, the offset is left where the finger put it.
    if (!isDragging()) clampContentOffset();
    layoutVisible();
}

void CollectionView::contentOffsetDidChange() { layoutVisible(); }

void CollectionView::layoutVisible() {
    // A second entry means a data-source or delegate call led back here, for example through
    // reloadData.
    if (inLayout_) {
        setNeedsLayout();  // a reload from inside a data-source call: place the cells on the next pass
        return;
    }
    inLayout_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{inLayout_};  // a throwing data source must not leave the list frozen
    auto keep = sharedAs<CollectionView>();
    ensureLayout();
    Rect visible = bounds();
    std::set<IndexPath> wanted;
    // Every item's frame is tested, so the cost grows with the item count rather than with what is
    // on screen.
    for (int s = 0; s < static_cast<int>(frames_.size()); ++s)
        for (int i = 0; i < static_cast<int>(frames_[s].size()); ++i)
            if (frames_[s][i].intersects(visible)) wanted.insert({s, i});
    // Cells whose index paths are no longer wanted are pooled; the rest keep their cells.
    for (auto& cell : visible_.takeAllBut(wanted)) enqueue(cell);
    // Frames may have moved since the last pass, so kept cells are placed again.
    for (auto& [ip, cell] : visible_) cell->setFrame(frames_[ip.section][ip.row]);
    auto source = dataSource();
    auto delegate = collectionDelegate();
    for (const IndexPath& ip : wanted) {
        if (visible_.contains(ip) || !source) continue;
        auto cell = source->cellForItemAtIndexPath(*this, ip);
        // If the data source invalidated the layout during the call, the cell is dropped;
        // invalidateLayout has already asked for another pass.
        if (!cell || !layoutValid_ || !validIndexPath(ip)) continue;
        cell->setFrame(frames_[ip.section][ip.row]);
        selection_.show(*cell, ip);
        // A dequeued cell may still sit in another view; inserting at index 0 keeps cells behind
        // the other subviews.
        if (cell->superview().get() != this) {
            cell->removeFromSuperview();
            insertSubview(cell, 0);
        }
        visible_.insert(ip, cell);
        if (delegate) delegate->willDisplayCell(*this, cell, ip);
    }
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& ip) const {
    return visible_.find(ip);
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const {
    return visible_.cells();
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
    return visible_.indexPaths();
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell* cell) const {
    return visible_.indexPathOf(cell);
}

// Items are checked in section and item order, so the first frame that contains the point wins
// where frames overlap.
std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point p) {
    ensureLayout();
    for (int s = 0; s < static_cast<int>(frames_.size()); ++s)
        for (int i = 0; i < static_cast<int>(frames_[s].size()); ++i)
            if (frames_[s][i].contains(p)) return IndexPath{s, i};
    return std::nullopt;
}

void CollectionView::selectItem(const IndexPath& ip) {
    // Invalid index paths are ignored here, while deselectItem passes any path on.
    if (validIndexPath(ip)) selection_.select(ip);
}

void CollectionView::deselectItem(const IndexPath& ip) { selection_.deselect(ip); }

void CollectionView::handleTapBegan(Point point) {
    // With selection off, the press starts on no item at all.
    selection_.pressBegan(allowsSelection_ ? indexPathForItemAtPoint(point) : std::nullopt);
}

void CollectionView::handleTapCancelled() { selection_.pressCancelled(); }

void CollectionView::handleTapEnded(Point point) {
    auto keep = sharedAs<CollectionView>();
    auto delegate = collectionDelegate();
    // The delegate is fetched once, so both callbacks reach the same object even if the weak
    // pointer expires meanwhile.
    selection_.pressEnded(
        allowsSelection_ ? indexPathForItemAtPoint(point) : std::nullopt,
        [&](const IndexPath& ip) { if (delegate) delegate->didDeselectItemAtIndexPath(*this, ip); },
        [&](const IndexPath& ip) { if (delegate) delegate->didSelectItemAtIndexPath(*this, ip); });
}

}  // namespace ui
