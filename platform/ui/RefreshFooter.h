#pragma once
#include "platform/ui/RefreshComponent.h"

#include <memory>

namespace ui {

class Label;

// Automatic load-more: sits below the content (the bottom inset grows by its height) and begins
// refreshing by itself when an idle, non-empty list is scrolled to its end, or when tapped.
class RefreshFooter : public RefreshComponent {
public:
    static constexpr double kHeight = 44;
    static std::shared_ptr<RefreshFooter> create(Action action = nullptr);
    RefreshFooter();
    std::string className() const override { return "RefreshFooter"; }

    void beginRefreshing() override;
    // Back to idle, also from the no-more-data state.
    void endRefreshing() override;
    void endRefreshingWithNoMoreData();
    void resetNoMoreData();
    std::shared_ptr<Label> stateLabel() const { return stateLabel_; }

    void attach(ScrollView* scrollView) override;
    void detach() override;
    void scrollViewDidScroll() override;
    void scrollViewDidEndDragging() override;
    void scrollViewLayoutChanged() override;

    void touchesBegan(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;

protected:
    void stateDidChange() override;

private:
    bool hasContent() const;
    std::shared_ptr<Label> stateLabel_;
    double insetAdded_ = 0;
};

}  // namespace ui
