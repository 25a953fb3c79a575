#pragma once
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Responder.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class NavigationController;
class Window;

// fullScreen covers the presenter, which disappears; the "over" styles leave it showing.
enum class ModalPresentationStyle { fullScreen, overFullScreen, overCurrentContext };

enum RectEdge : unsigned {
    rectEdgeNone = 0,
    rectEdgeTop = 1u << 0,
    rectEdgeLeft = 1u << 1,
    rectEdgeBottom = 1u << 2,
    rectEdgeRight = 1u << 3,
    rectEdgeAll = 0xFu,
};

// A screen: owns a view loaded on first use, hears the appearance calls in the phone's order,
// pushes through its navigation controller and presents modally. Owned by whoever shows it
// (window, navigation stack, presenter, parent); those back references are weak.
class ViewController : public Responder {
public:
    static std::shared_ptr<ViewController> create();
    ViewController();
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    std::shared_ptr<ViewController> shared() { return sharedAs<ViewController>(); }
    virtual std::string className() const { return "ViewController"; }

    // --- the view
    // Loads the view on first use: loadView() then viewDidLoad().
    std::shared_ptr<View> view();
    std::shared_ptr<View> viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    // nullptr releases the view; the next view() builds it again.
    void setView(std::shared_ptr<View> view);
    void loadViewIfNeeded() { (void)view(); }
    // Default: a plain view over the main screen's bounds.
    virtual void loadView();
    virtual void viewDidLoad() {}

    // --- life cycle
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void didReceiveMemoryWarning() {}
    // Shown on screen now (between viewDidAppear and viewWillDisappear).
    bool isAppeared() const { return appearance_ == Appearance::appeared; }

    // Setting the title also sets the navigation item's title.
    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    NavigationItem& navigationItem() { return *navigationItem_; }
    const std::shared_ptr<NavigationItem>& navigationItemPtr() const { return navigationItem_; }
    // The nearest navigation controller among the parents.
    std::shared_ptr<NavigationController> navigationController() const;

    // --- modal presentation
    // Refused (logged, nothing opens, no completion) when the presenter already presents
    // something. The completion runs on the run loop after the transition: 0.3 s animated,
    // the next turn otherwise.
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               std::function<void()> completion = nullptr);
    // Dismisses what this controller presents, or this controller (or its container) when it
    // was presented. Otherwise nothing happens and the completion does not run.
    void dismissViewController(bool animated, std::function<void()> completion = nullptr);
    std::shared_ptr<ViewController> presentingViewController() const;
    std::shared_ptr<ViewController> presentedViewController() const;
    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle s) { presentationStyle_ = s; }
    static constexpr double transitionDuration = 0.3;

    // --- containment
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }

    // --- layout flags. Our navigation controller lays a screen out below its bar unless
    // the screen extends under it (edgesForExtendedLayout with rectEdgeTop).
    bool automaticallyAdjustsScrollViewInsets() const { return adjustsInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool on) { adjustsInsets_ = on; }
    unsigned edgesForExtendedLayout() const { return extendedEdges_; }
    void setEdgesForExtendedLayout(unsigned edges) { extendedEdges_ = edges; }

    // The window whose root this controller (or its presentation chain) belongs to.
    std::shared_ptr<Window> window() const;

    // --- responder chain: the view's superview, else the parent controller.
    std::shared_ptr<Responder> nextResponder() const override;

    // --- used by containers, windows and presentations: appearance calls that skip
    // repeats (a controller already appearing does not hear viewWillAppear again).
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // The top of the presentation chain that starts at this controller.
    std::shared_ptr<ViewController> topPresentedViewController();
    // Every controller under this one: children (the navigation stack) and presented ones.
    void collectHierarchy(std::vector<std::shared_ptr<ViewController>>& out);

protected:
    // The children that hear this controller's appearance calls (a navigation controller:
    // its top only). Default: children whose views are inside this view.
    virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const;
    Touches touchesForNextResponder(const Touches& touches) const override;
    bool isAppearingOrAppeared() const {
        return appearance_ == Appearance::appearing || appearance_ == Appearance::appeared;
    }
    void attachChild(const std::shared_ptr<ViewController>& child);
    void detachChild(const std::shared_ptr<ViewController>& child);

    enum class Appearance { disappeared, appearing, appeared, disappearing };

private:
    friend class Window;

    // The outermost container: presentations hang there.
    std::shared_ptr<ViewController> presentationHost();
    const ViewController* presentationHostConst() const;
    void dismissPresented(bool animated, std::function<void()> completion);
    void notifyWindowPresentationChanged();

    std::shared_ptr<View> view_;
    bool loading_ = false;
    std::string title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    std::weak_ptr<Window> window_;  // set on a window's root
    bool dismissing_ = false;
    ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::fullScreen;
    Appearance appearance_ = Appearance::disappeared;
    bool appearanceAnimated_ = false;
    bool adjustsInsets_ = true;
    unsigned extendedEdges_ = rectEdgeNone;
};

}  // namespace ui
