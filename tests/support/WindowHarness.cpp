#include "tests/support/WindowHarness.h"

#include "platform/base/Clock.h"
#include "platform/base/ResetRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

void WindowHarness::SetUp() {
    resetPlatform();
    screen = ui::ViewController::create();
    window = show(screen);
}

void WindowHarness::TearDown() {
    base::RunLoop::main().reset();
    base::ResetRegistry::resetAll();
}

void WindowHarness::resetPlatform() {
    base::Clock::shared().useManual(0);
    base::RunLoop::main().reset();
    base::ResetRegistry::resetAll();
}

std::shared_ptr<ui::Window> WindowHarness::show(const std::shared_ptr<ui::ViewController>& root) {
    auto window = ui::Window::create();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    return window;
}

void WindowHarness::tap(const std::shared_ptr<ui::View>& view) {
    ui::Point p{view->bounds().width() / 2, view->bounds().height() / 2};
    view->touchesBegan({p});
    view->touchesEnded({p});
}
