/*
 * Measures screens for the bench by driving the window directly and timing with the steady clock.
 * measure() renders a screen repeatedly, then times a press and then taps on its main control,
 * going back after each tap that changed the screen. topScreen() gives the identity of the front
 * screen, which open(), leave() and measure() compare to tell whether a screen came or went.
 * visitAll() chains open, measure and leave over the home entries and the settings rows.
 */
#include "sim/ScreenTour.h"

#include "platform/base/RunLoop.h"
#include "platform/ui/Automation.h"
#include "platform/ui/Control.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewFinder.h"
#include "platform/ui/Window.h"

#include <chrono>
#include <optional>
#include <utility>

namespace {

double timeMs(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Walks up the ancestors and matches a class named "NavigationBar".
bool inNavigationBar(const ui::View& view) {
    for (auto v = view.superview(); v; v = v->superview())
        if (v->className() == "NavigationBar") return true;
    return false;
}

// The first enabled control a finger would go for, in reading order, the bar's buttons aside.
std::string firstControl(const std::shared_ptr<ui::Window>& window) {
    // Only controls that are enabled, carry text and sit outside any navigation bar qualify. When
    // none does, the result is empty and measure() then skips its taps.
    for (const auto& entry : ui::ViewFinder(window).readingOrder()) {
        auto control = std::dynamic_pointer_cast<ui::Control>(entry.view);
        if (control && control->isEnabled() && !entry.text.empty() && !inNavigationBar(*control)) return entry.text;
    }
    return {};
}

// The bar's back button (or its first enabled control) in the tree under `view`.
std::shared_ptr<ui::Control> barControl(const std::shared_ptr<ui::View>& view) {
    // Depth-first over visible views: the result is the first enabled control found under a
    // NavigationBar, in subview order.
    if (!view || view->isHidden()) return nullptr;
    auto control = std::dynamic_pointer_cast<ui::Control>(view);
    if (control && control->isEnabled() && inNavigationBar(*control)) return control;
    for (const auto& sub : view->subviews())
        if (auto found = barControl(sub)) return found;
    return nullptr;
}

// Where a press goes: the main control, else the bar's back button (a press alone does not
// go back); nothing when the screen has neither.
std::optional<std::pair<std::string, ui::Point>> pressTarget(const std::shared_ptr<ui::Window>& window,
                                                            const std::string& control) {
    ui::ViewFinder finder(window);
    if (!control.empty())
        if (auto match = finder.find(control)) return std::make_pair(control, finder.tapPoint(match.entry));
    auto back = barControl(window);
    if (!back) return std::nullopt;
    // The centre of the control's rect in window coordinates: a rect at (0, 20) sized 44 by 44
    // gives the point (22, 42).
    auto r = back->convertRectTo(back->bounds(), nullptr);
    return std::make_pair(std::string("back"), ui::Point{r.x() + r.width() / 2, r.y() + r.height() / 2});
}

}  // namespace

std::vector<std::string> ScreenTour::homeEntries() { return {"订单管理", "店铺动态", "会员统计", "店铺钱包", "订单核对"}; }

std::vector<std::string> ScreenTour::settingsRows() { return {"重新定位店铺", "我的资料", "商户推广", "分成规则"}; }

// Inside a navigation controller the pushed top is returned, so a push changes the identity. A
// void pointer lets screens of any type be compared.
std::shared_ptr<void> ScreenTour::topScreen() const {
    auto window = automation_.window();
    auto top = window ? window->topViewController() : nullptr;
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(top))
        if (auto pushed = navigation->topViewController()) return pushed;
    return top;
}

ScreenTour::Figures ScreenTour::measure(const std::string& screen, const std::string& control) {
    Figures figures{screen, {}, {}, 0, {}, {}, {}};
    automation_.settle();
    // Renders repetitions_ + 1 frames: the first becomes firstRender and the rest fill `render`.
    // With zero repetitions, only firstRender is set.
    for (int i = 0; i <= repetitions_; ++i) {
        auto window = automation_.window();
        if (!window) break;
        double ms = timeMs([&] { ui::Renderer::render(*window, scale_); });
        if (i == 0)
            figures.firstRender = ms;
        else
            figures.render.push_back(ms);
    }
    auto window = automation_.window();
    figures.control = control.empty() && window ? firstControl(window) : control;
    // Presses are measured before any tap, while the screen is still untouched.
    measurePress(figures);
    for (int i = 0; window && !figures.control.empty() && i < repetitions_; ++i) {
        auto before = topScreen();
        ui::ViewFinder finder(window);
        auto match = finder.find(figures.control);
        if (!match) break;
        ui::Point at = finder.tapPoint(match.entry);
        // The timing takes in the tap, the pending work it queued, and one render of whatever
        // window is then frontmost.
        figures.tap.push_back(timeMs([&] {
            ui::TouchDispatcher(window).tap(at);
            base::RunLoop::main().runPending();
            if (auto front = automation_.window()) ui::Renderer::render(*front, scale_);
        }));
        // Back to where the tap found the screen: no keyboard, no new screen.
        window->endEditing(true);
        automation_.settle();
        // A tap that opened a screen is left again. If the front screen still differs after that,
        // the taps stop, so that none lands on the wrong screen.
        if (topScreen() != before) leave();
        window = automation_.window();
        if (topScreen() != before) break;
    }
    return figures;
}

void ScreenTour::measurePress(Figures& figures) {
    // Each press is touch-down, the pending work, and a render. The touch is then cancelled, so no
    // tap fires.
    for (int i = 0; i < repetitions_; ++i) {
        auto window = automation_.window();
        auto target = window ? pressTarget(window, figures.control) : std::nullopt;
        // With no control and no bar control, the remaining repetitions are skipped as well.
        if (!target) return;
        figures.pressed = target->first;
        ui::Point at = target->second;
        ui::TouchDispatcher finger(window);
        figures.press.push_back(timeMs([&] {
            finger.began(at);
            base::RunLoop::main().runPending();
            ui::Renderer::render(*window, scale_);
        }));
        finger.cancelled();
        automation_.settle();
    }
}

bool ScreenTour::open(const std::string& text) {
    auto before = topScreen();
    // Text that is not visible is never tapped. After the tap, "idle" lets the app finish reacting
    // before the screens are compared.
    if (!automation_.isVisible(text) || !automation_.execute("tap " + text).ok) return false;
    automation_.execute("idle");
    // A tap that changed nothing at the top, such as an in-place change, does not count as
    // opening.
    if (topScreen() == before) return false;
    return true;
}

void ScreenTour::leave() {
    auto window = automation_.window();
    auto top = window ? window->topViewController() : nullptr;
    if (!top) return;
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(top);
    // The screen counts as pushed only when the stack holds more than its root.
    bool pushed = navigation && navigation->viewControllers().size() > 1;
    // A presented screen that was not pushed is dismissed without animation. Otherwise the "back"
    // command is tried, and the stack is popped directly only when that fails on a pushed screen.
    if (!pushed && top->presentingViewController()) {
        top->dismissViewController(false);
    } else if (!automation_.execute("back").ok && pushed) {
        // A screen that hides the bar has a way back of its own; the stack's is the same.
        navigation->popViewController(false);
    }
    automation_.execute("idle");
}

std::vector<ScreenTour::Figures> ScreenTour::visitAll() {
    std::vector<Figures> all;
    // Home is measured with a fixed control. Each home entry that opens a screen is measured and
    // left again.
    all.push_back(measure("home", "订单管理"));
    for (const auto& entry : homeEntries()) {
        if (!open(entry)) continue;
        all.push_back(measure(entry));
        leave();
    }
    // The settings screen is measured, then each of its rows. The final leave() returns to home.
    if (open("更多")) {
        all.push_back(measure("settings", "我的资料"));
        for (const auto& row : settingsRows()) {
            if (!open(row)) continue;
            all.push_back(measure(row));
            leave();
        }
        leave();
    }
    return all;
}
