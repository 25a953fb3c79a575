#pragma once
#include "platform/ui/Geometry.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <memory>
#include <optional>

namespace ui {

class CollectionView;
class CollectionViewCell;

// Every method is optional; an empty size means the flow layout's item size.
class CollectionViewDelegate : public virtual ScrollViewDelegate {
public:
    virtual std::optional<Size> sizeForItemAtIndexPath(CollectionView&, const IndexPath&) { return std::nullopt; }
    virtual void willDisplayCell(CollectionView&, const std::shared_ptr<CollectionViewCell>&, const IndexPath&) {}
    virtual void didSelectItemAtIndexPath(CollectionView&, const IndexPath&) {}
    virtual void didDeselectItemAtIndexPath(CollectionView&, const IndexPath&) {}
};

}  // namespace ui
