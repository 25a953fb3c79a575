#pragma once
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

// A stack of screens under a navigation bar. The top screen's view fills the area below the
// bar (the whole view when the bar is hidden or the screen extends under the top edge).
// Typed transitions go on view()->layer() before a push or pop without animation.
class NavigationController : public ViewController {
public:
    static std::shared_ptr<NavigationController> create(std::shared_ptr<ViewController> root = nullptr);
    NavigationController();
    std::string className() const override { return "NavigationController"; }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
    std::shared_ptr<ViewController> topViewController() const;
    // The top screen, or what it presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // The popped screen; nullptr at the root.
    std::shared_ptr<ViewController> popViewController(bool animated);
    // Pops down to `controller` (which must be on the stack); answers the popped screens.
    std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller,
                                                                     bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);

    const std::shared_ptr<NavigationBar>& navigationBar() const { return bar_; }
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    // Where the top screen's view goes.
    Rect contentFrameFor(const ViewController& controller) const;

    void loadView() override;
    // Lays the bar and the top screen out in the navigation view (also run on every change).
    void layoutContent();

protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

private:
    // Swaps the visible screen from `from` to `to` with the appearance calls.
    void transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                    bool animated);
    void finishPendingTransition();
    void updateBar();
    void adjustScrollInsets(ViewController& top);

    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
    std::shared_ptr<ViewController> shownTop_;  // whose view is in the navigation view
    std::function<void()> pendingFinish_;
    unsigned long long transitionSeq_ = 0;
};

}  // namespace ui
