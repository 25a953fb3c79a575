/*
 * Pull-to-refresh header kept one header height above the content. While the user drags, each
 * scroll sets it to pulling past a threshold and back to idle otherwise. Letting go while pulling
 * begins refreshing: the top inset grows so the header stays in view, and the action runs. Ending
 * or detaching takes back only the inset that was added.
 */
#include "platform/ui/RefreshHeader.h"

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace ui {

std::shared_ptr<RefreshHeader> RefreshHeader::create(Action action) {
    auto header = std::make_shared<RefreshHeader>();
    header->setRefreshingBlock(std::move(action));
    return header;
}

RefreshHeader::RefreshHeader() : RefreshComponent(Rect(0, -kHeight, 320, kHeight)) {
    stateLabel_ = addStateLabel();
    stateDidChange();
}

void RefreshHeader::stateDidChange() {
    switch (state()) {
        case RefreshState::idle: stateLabel_->setText("下拉可以刷新"); break;
        case RefreshState::pulling: stateLabel_->setText("松开立即刷新"); break;
        case RefreshState::refreshing: stateLabel_->setText("正在刷新数据中..."); break;
        case RefreshState::noMoreData: break;
    }
}

void RefreshHeader::scrollViewLayoutChanged() {
    ScrollView* sv = scrollView();
    if (!sv) return;
    setFrame(Rect(0, -kHeight, sv->bounds().width(), kHeight));
}

void RefreshHeader::scrollViewDidScroll() {
    ScrollView* sv = scrollView();
    if (!sv || isRefreshing() || !sv->isDragging()) return;
    // For example, a top inset of 64 gives pulling once the offset y drops below -118.
    double threshold = -sv->contentInset().top - kHeight;
    setState(sv->contentOffset().y < threshold ? RefreshState::pulling : RefreshState::idle);
}

void RefreshHeader::scrollViewDidEndDragging() {
    if (state() == RefreshState::pulling) beginRefreshing();
}

void RefreshHeader::beginRefreshing() {
    if (isRefreshing()) return;
    auto keep = shared();
    setState(RefreshState::refreshing);
    if (ScrollView* sv = scrollView()) {
        EdgeInsets inset = sv->contentInset();
        inset.top += kHeight;
        // restoreInset subtracts exactly this amount and does nothing while it is 0, so a second
        // end, or a detach after an end, leaves the inset alone.
        insetAdded_ = kHeight;
        sv->setContentInset(inset);
        // While the finger is down the release settles the offset; otherwise bring the header in.
        if (!sv->isDragging()) sv->setContentOffset({sv->contentOffset().x, -inset.top});
    }
    runAction();
}

void RefreshHeader::restoreInset() {
    ScrollView* sv = scrollView();
    if (!sv || insetAdded_ == 0) return;
    EdgeInsets inset = sv->contentInset();
    inset.top -= insetAdded_;
    insetAdded_ = 0;
    sv->setContentInset(inset);
    // After the inset shrinks, an offset above the new top would leave a gap. The offset is
    // snapped back unless a drag is in progress.
    if (!sv->isDragging() && sv->contentOffset().y < -inset.top)
        sv->setContentOffset({sv->contentOffset().x, -inset.top});
}

void RefreshHeader::endRefreshing() {
    restoreInset();
    setState(RefreshState::idle);
}

void RefreshHeader::detach() {
    restoreInset();
    RefreshComponent::detach();
}

}  // namespace ui
