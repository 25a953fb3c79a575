/*
 * Declares the channel grid: a view controller that is its own collection view data source and
 * delegate. It keeps the grid and two lists, item labels and image names, matched by position.
 * Each item is registered and dequeued under kCellIdentifier.
 */
#pragma once
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class CollectionView;
}

// The withdrawal channels: Alipay and UnionPay open the form; the third entry is a promise.
class TiXianViewController : public ui::ViewController,
                             public ui::CollectionViewDataSource,
                             public ui::CollectionViewDelegate {
public:
    // The identifier buildGrid registers the cell under and cellForItemAtIndexPath dequeues with.
    static constexpr const char* kCellIdentifier = "Cell";

    static std::shared_ptr<TiXianViewController> create();
    std::string className() const override { return "TiXianViewController"; }

    const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
    const std::vector<std::string>& rowLabArray() const { return rowLabArray_; }
    const std::vector<std::string>& imageArray() const { return imageArray_; }

    // --- ui::ViewController
    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;

    // --- the grid
    int numberOfItemsInSection(ui::CollectionView&, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   const ui::IndexPath& indexPath) override;
    // Items 0 and 1 push the form with that index, and item 2 shows a notice.
    void didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

    void tiXianleftBarButtonPop();

private:
    void buildGrid();

    std::shared_ptr<ui::CollectionView> collectionView_;
    std::vector<std::string> rowLabArray_;
    std::vector<std::string> imageArray_;
};
