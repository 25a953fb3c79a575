#pragma once
#include "platform/ui/Geometry.h"

#include <memory>
#include <vector>

namespace ui {

enum class CollectionViewScrollDirection { vertical, horizontal };

// The phone's flow layout: items fill a line (a row when scrolling vertically, a column when
// scrolling sideways) with at least the inter-item spacing, full lines spread their spare
// space between the items, lines are the line spacing apart, sections are padded by the
// section inset.
class CollectionViewFlowLayout {
public:
    static std::shared_ptr<CollectionViewFlowLayout> create() { return std::make_shared<CollectionViewFlowLayout>(); }

    Size itemSize{50, 50};
    EdgeInsets sectionInset;
    double minimumInteritemSpacing = 10;
    double minimumLineSpacing = 10;
    CollectionViewScrollDirection scrollDirection = CollectionViewScrollDirection::vertical;

    void setItemSize(Size s) { itemSize = s; }
    void setSectionInset(EdgeInsets i) { sectionInset = i; }
    void setMinimumInteritemSpacing(double s) { minimumInteritemSpacing = s; }
    void setMinimumLineSpacing(double s) { minimumLineSpacing = s; }
    void setScrollDirection(CollectionViewScrollDirection d) { scrollDirection = d; }

    struct Result {
        std::vector<std::vector<Rect>> frames;  // by section, by item
        Size contentSize;
    };
    // `sizes` holds each item's size by section; `viewSize` is the collection view's bounds size.
    Result layout(const std::vector<std::vector<Size>>& sizes, Size viewSize) const;

private:
    Result layoutVertical(const std::vector<std::vector<Size>>& sizes, double width, EdgeInsets inset) const;
};

}  // namespace ui
