#pragma once
#include "platform/ui/CellSelection.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ReusePool.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/VisibleCells.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class CollectionViewCell;

// A grid of items placed by a flow layout. As with tables, only the items on screen have
// cells, and cells leaving the screen go back to the reuse pool of their identifier.
class CollectionView : public ScrollView {
public:
    using CellBuilder = std::function<std::shared_ptr<CollectionViewCell>()>;

    static std::shared_ptr<CollectionView> create(Rect frame, std::shared_ptr<CollectionViewFlowLayout> layout);
    CollectionView(Rect frame, std::shared_ptr<CollectionViewFlowLayout> layout);
    ~CollectionView() override;
    std::string className() const override { return "CollectionView"; }

    std::shared_ptr<CollectionViewFlowLayout> collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout);
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    std::shared_ptr<CollectionViewDelegate> collectionDelegate() const { return collectionDelegate_.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }

    // Our stand-in for a cell's interface file: the builder makes the cell, wires its outlets
    // and calls awakeFromNib.
    void registerCell(const std::string& identifier, CellBuilder builder);
    // A pooled cell, else a new one from the registered builder; nullptr when unregistered.
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath);

    void reloadData();
    int numberOfSections();
    int numberOfItemsInSection(int section);
    Rect frameForItem(const IndexPath& indexPath);

    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath) const;
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell* cell) const;
    std::optional<IndexPath> indexPathForCell(const std::shared_ptr<CollectionViewCell>& cell) const {
        return indexPathForCell(cell.get());
    }
    // In content coordinates.
    std::optional<IndexPath> indexPathForItemAtPoint(Point point);

    void selectItem(const IndexPath& indexPath);
    void deselectItem(const IndexPath& indexPath);
    std::optional<IndexPath> selectedItem() const { return selection_.selected(); }

protected:
    void contentOffsetDidChange() override;
    void handleTapBegan(Point point) override;
    void handleTapEnded(Point point) override;
    void handleTapCancelled() override;

private:
    void invalidateLayout();
    void ensureLayout();
    bool validIndexPath(const IndexPath& ip);
    void layoutVisible();
    void enqueue(const std::shared_ptr<CollectionViewCell>& cell);

    std::shared_ptr<CollectionViewFlowLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> collectionDelegate_;
    bool allowsSelection_ = true;
    ReusePool<CollectionViewCell> cells_;
    VisibleCells<CollectionViewCell> visible_;
    std::vector<std::vector<Rect>> frames_;
    Size laidOutFor_{-1, -1};
    bool layoutValid_ = false;
    bool inLayout_ = false;
    CellSelection<CollectionViewCell> selection_{visible_};
};

}  // namespace ui
