/*
 * Interface the collection view asks for its counts and cells; sections default to one, while item
 * counts and cells must come from each data source.
 */
#pragma once
#include "platform/ui/IndexPath.h"

#include <memory>

namespace ui {

class CollectionView;
class CollectionViewCell;

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSections(CollectionView&) { return 1; }
    virtual int numberOfItemsInSection(CollectionView&, int section) = 0;
    virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView&, const IndexPath& indexPath) = 0;
};

}  // namespace ui
