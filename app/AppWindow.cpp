/*
 * Prefers the application delegate's window, and falls back to the key window when there is no
 * delegate or it has no window.
 */
#include "app/AppWindow.h"

#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Window.h"

std::shared_ptr<ui::Window> AppWindow::current() {
    auto& application = ui::Application::shared();
    if (auto delegate = application.delegate())
        if (auto window = delegate->window()) return window;
    return application.keyWindow();
}
