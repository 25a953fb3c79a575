#pragma once
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace ui {

class Painter;

// The root of a view tree. Its root controller's view fills it; the views of presented
// controllers lie above, in presentation order; any other subview (alerts, overlays, sheets)
// stays above all of them. The renderer draws the 20-point status bar strip over it.
class Window : public View {
public:
    static std::shared_ptr<Window> create(Rect frame = Screen::main().bounds());
    explicit Window(Rect frame = Screen::main().bounds());
    ~Window() override;
    std::string className() const override { return "Window"; }
    bool isWindow() const override { return true; }

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    // Replacing the root runs the life cycle: the old screen disappears, the new one appears.
    void setRootViewController(const std::shared_ptr<ViewController>& controller);
    // The top of the presentation chain (the root when nothing is presented).
    std::shared_ptr<ViewController> topViewController() const;

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    bool isVisible() const { return visible_; }

    // Moves one of the window's top-level views up by -dy points (dy <= 0) to keep a text
    // field above the keyboard; 0 puts it back. Layout keeps the shift.
    void shiftViewForKeyboard(const std::shared_ptr<View>& view, double dy);
    double keyboardShift() const { return shift_; }
    std::shared_ptr<View> keyboardShiftedView() const { return shifted_.lock(); }

    // Re-stacks the controllers' views after a presentation or dismissal.
    void presentationChanged();
    void layoutSubviews() override;

    // The status bar as the renderer draws it (style from the Application).
    static void drawStatusBar(Painter& painter, const Rect& rootBounds);
    static constexpr double statusBarHeight = 20;

private:
    std::vector<std::shared_ptr<ViewController>> chainOf(const std::shared_ptr<ViewController>& root) const;

    std::shared_ptr<ViewController> root_;
    std::vector<std::weak_ptr<View>> controllerViews_;
    Rect frameFor(const std::shared_ptr<View>& controllerView) const;

    bool visible_ = false;
    std::weak_ptr<View> shifted_;
    double shift_ = 0;
};

}  // namespace ui
