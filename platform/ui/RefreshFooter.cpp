/*
 * Load-more footer kept just below the content. Attaching widens the scroll view's bottom inset by
 * the footer's height, and detaching takes back exactly that amount. Layout changes move the
 * footer to the content's end and hide it while the content height is 0. From idle it begins
 * refreshing when tall content is scrolled to its end, when a drag on short content is released
 * pulled up, or when tapped.
 */
#include "platform/ui/RefreshFooter.h"

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace ui {

std::shared_ptr<RefreshFooter> RefreshFooter::create(Action action) {
    auto footer = std::make_shared<RefreshFooter>();
    footer->setRefreshingBlock(std::move(action));
    return footer;
}

RefreshFooter::RefreshFooter() : RefreshComponent(Rect(0, 0, 320, kHeight)) {
    stateLabel_ = addStateLabel();
    stateDidChange();
}

void RefreshFooter::stateDidChange() {
    switch (state()) {
        case RefreshState::idle:
        case RefreshState::pulling: stateLabel_->setText("点击或上拉加载更多"); break;
        case RefreshState::refreshing: stateLabel_->setText("正在加载更多的数据..."); break;
        case RefreshState::noMoreData: stateLabel_->setText("已经全部加载完毕"); break;
    }
}

bool RefreshFooter::hasContent() const {
    ScrollView* sv = scrollView();
    return sv && sv->contentSize().height > 0;
}

void RefreshFooter::attach(ScrollView* sv) {
    RefreshComponent::attach(sv);
    EdgeInsets inset = sv->contentInset();
    inset.bottom += kHeight;
    // Recording the amount added lets detach subtract just that, even if others changed the inset
    // meanwhile.
    insetAdded_ = kHeight;
    sv->setContentInset(inset);
}

void RefreshFooter::detach() {
    if (ScrollView* sv = scrollView(); sv && insetAdded_ != 0) {
        EdgeInsets inset = sv->contentInset();
        inset.bottom -= insetAdded_;
        sv->setContentInset(inset);
    }
    insetAdded_ = 0;
    RefreshComponent::detach();
}

void RefreshFooter::scrollViewLayoutChanged() {
    ScrollView* sv = scrollView();
    if (!sv) return;
    setFrame(Rect(0, sv->contentSize().height, sv->bounds().width(), kHeight));
    setHidden(!hasContent());
}

void RefreshFooter::scrollViewDidScroll() {
    ScrollView* sv = scrollView();
    if (!sv || state() != RefreshState::idle || !hasContent()) return;
    EdgeInsets inset = sv->contentInset();
    double height = sv->bounds().height();
    // Only content taller than the view scrolls to an end; shorter content loads on a drag up.
    if (inset.top + sv->contentSize().height <= height) return;
    // The offset at which the content's bottom plus the bottom inset meets the view's bottom. For
    // example, content 1000, inset 44 and view 500 give 544. The half-point slack absorbs
    // fractional offsets.
    double end = sv->contentSize().height + inset.bottom - height;
    if (sv->contentOffset().y >= end - 0.5) beginRefreshing();
}

void RefreshFooter::scrollViewDidEndDragging() {
    ScrollView* sv = scrollView();
    if (!sv || state() != RefreshState::idle || !hasContent()) return;
    EdgeInsets inset = sv->contentInset();
    if (inset.top + sv->contentSize().height > sv->bounds().height()) return;
    // For short content, any release above the resting offset -inset.top counts as a pull up.
    if (sv->contentOffset().y > -inset.top) beginRefreshing();
}

void RefreshFooter::beginRefreshing() {
    if (isRefreshing()) return;
    auto keep = shared();
    setState(RefreshState::refreshing);
    runAction();
}

void RefreshFooter::endRefreshing() { setState(RefreshState::idle); }

void RefreshFooter::endRefreshingWithNoMoreData() { setState(RefreshState::noMoreData); }

void RefreshFooter::resetNoMoreData() {
    if (state() == RefreshState::noMoreData) setState(RefreshState::idle);
}

void RefreshFooter::touchesBegan(const Touches&) {}

void RefreshFooter::touchesEnded(const Touches&) {
    // A tap loads only from idle with content, so noMoreData and refreshing ignore it.
    if (state() == RefreshState::idle && hasContent()) beginRefreshing();
}

}  // namespace ui
