#pragma once
#include "platform/ui/RefreshComponent.h"

#include <memory>

namespace ui {

class Label;

// Pull-to-refresh: sits above the content; a drag that pulls the content down past the
// header's height and lets go begins refreshing, which keeps the header in view (the top inset
// grows by its height) and runs the action.
class RefreshHeader : public RefreshComponent {
public:
    static constexpr double kHeight = 54;
    static std::shared_ptr<RefreshHeader> create(Action action = nullptr);
    RefreshHeader();
    std::string className() const override { return "RefreshHeader"; }

    void beginRefreshing() override;
    void endRefreshing() override;
    std::shared_ptr<Label> stateLabel() const { return stateLabel_; }

    void detach() override;
    void scrollViewDidScroll() override;
    void scrollViewDidEndDragging() override;
    void scrollViewLayoutChanged() override;

protected:
    void stateDidChange() override;

private:
    void restoreInset();
    std::shared_ptr<Label> stateLabel_;
    double insetAdded_ = 0;
};

}  // namespace ui
