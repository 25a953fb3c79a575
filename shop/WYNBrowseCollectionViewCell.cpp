/*
 * The constructor only sets the frame; create then runs createCell, which takes sharedAs of the
 * cell and so needs it already held by a shared pointer. The zoom area fills the screen, and the
 * loading mark sits centred above it.
 */
#include "shop/WYNBrowseCollectionViewCell.h"

#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "shop/WYNBrowseLoadingView.h"
#include "shop/WYNBrowseZoomScrollView.h"

std::shared_ptr<WYNBrowseCollectionViewCell> WYNBrowseCollectionViewCell::create(ui::Rect frame) {
    auto cell = std::make_shared<WYNBrowseCollectionViewCell>(frame);
    cell->createCell();
    return cell;
}

WYNBrowseCollectionViewCell::WYNBrowseCollectionViewCell(ui::Rect frame) : ui::CollectionViewCell(frame) {}

void WYNBrowseCollectionViewCell::createCell() {
    auto size = ui::Screen::main().size();
    zoomScrollView_ = WYNBrowseZoomScrollView::create(ui::Rect(0, 0, size.width, size.height));
    contentView()->addSubview(zoomScrollView_);
    // On a 375×667 screen the 30-point mark sits at (172.5, 318.5).
    loadingView_ = WYNBrowseLoadingView::create(ui::Rect((size.width - kLoadingSide) / 2,
                                                         (size.height - kLoadingSide) / 2, kLoadingSide, kLoadingSide));
    contentView()->addSubview(loadingView_);
    std::weak_ptr<WYNBrowseCollectionViewCell> weak = sharedAs<WYNBrowseCollectionViewCell>();
    // The weak capture avoids a cycle: the cell owns tap_, which owns this closure.
    tap_ = ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->tapGesture();
    });
    contentView()->addGestureRecognizer(tap_);
}

void WYNBrowseCollectionViewCell::tapGesture() {
    // Keeps the cell alive through the block, even if the block drops its other owners.
    auto keep = sharedAs<WYNBrowseCollectionViewCell>();
    if (tapBlock_) tapBlock_(*this);
}
