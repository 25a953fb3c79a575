/*
 * Builds a cell around a content view that matches its bounds and resizes with it; prepareForReuse
 * clears the selected and highlighted flags.
 */
#include "platform/ui/CollectionViewCell.h"

namespace ui {

std::shared_ptr<CollectionViewCell> CollectionViewCell::create(Rect frame) {
    return std::make_shared<CollectionViewCell>(frame);
}

CollectionViewCell::CollectionViewCell(Rect frame) : View(frame) {
    // Sized from the cell's bounds at construction, then kept matching by the autoresizing mask.
    contentView_ = View::create(bounds());
    contentView_->setAutoresizingMask(autoresizingFlexibleWidth | autoresizingFlexibleHeight);
    addSubview(contentView_);
}

void CollectionViewCell::prepareForReuse() {
    setSelected(false);
    setHighlighted(false);
}

}  // namespace ui
