#pragma once
#include "platform/ui/RefreshState.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace ui {

class Label;
class ScrollView;

// What pull-to-refresh headers and load-more footers share: the state, the action and the
// scroll view they sit in (set by ScrollView::setHeader/setFooter).
class RefreshComponent : public View {
public:
    using Action = std::function<void()>;

    explicit RefreshComponent(Rect frame = {});
    void setRefreshingBlock(Action action) { action_ = std::move(action); }
    RefreshState state() const { return state_; }
    bool isRefreshing() const { return state_ == RefreshState::refreshing; }
    virtual void beginRefreshing() = 0;
    virtual void endRefreshing() = 0;

    // Called by the scroll view.
    virtual void attach(ScrollView* scrollView);
    virtual void detach();
    // The scroll view is going away: drop it without touching it.
    void forgetScrollView() { scrollView_ = nullptr; }
    virtual void scrollViewDidScroll() {}
    virtual void scrollViewDidEndDragging() {}
    virtual void scrollViewLayoutChanged() {}

protected:
    ScrollView* scrollView() const { return scrollView_; }
    void setState(RefreshState state);
    // The centred label that fills the component and tells its state, added as a subview.
    std::shared_ptr<Label> addStateLabel();
    virtual void stateDidChange() {}
    // Runs the action; an exception from it is logged and dropped.
    void runAction();

private:
    RefreshState state_ = RefreshState::idle;
    Action action_;
    ScrollView* scrollView_ = nullptr;  // the superview while attached
};

}  // namespace ui
