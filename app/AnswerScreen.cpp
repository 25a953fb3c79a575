/*
 * Picks the screen that should show a request's answer. The given screen is used while its loaded
 * view is in a window. Otherwise the app window's top view controller is used, or, when that is a
 * navigation controller, the top of its stack.
 */
#include "app/AnswerScreen.h"

#include "app/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

std::shared_ptr<ui::ViewController> AnswerScreen::of(const std::shared_ptr<ui::ViewController>& screen) {
    if (screen) {
        auto view = screen->viewIfLoaded();
        if (view && view->window()) return screen;
    }
    auto window = AppWindow::current();
    auto front = window ? window->topViewController() : nullptr;
    // A navigation controller with an empty stack falls through to itself.
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(front))
        if (auto top = navigation->topViewController()) return top;
    return front;
}

std::shared_ptr<ui::View> AnswerScreen::viewOf(const std::shared_ptr<ui::ViewController>& screen) {
    auto shown = of(screen);
    // Null when no screen is found, which the callers treat as the frontmost window.
    return shown ? shown->view() : nullptr;
}
