#pragma once
#include <gtest/gtest.h>

#include <memory>

namespace ui {
class View;
class ViewController;
class Window;
}  // namespace ui

// A bare phone for platform view tests: the manual clock at 0, a fresh run loop, application
// and screen, and `screen` shown as the root of a key window. A fixture with another root
// calls resetPlatform() and show() itself in place of WindowHarness::SetUp().
class WindowHarness : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static void resetPlatform();
    // A key, visible window with `root` as its root view controller.
    static std::shared_ptr<ui::Window> show(const std::shared_ptr<ui::ViewController>& root);
    // A finger's tap in the middle of the view.
    static void tap(const std::shared_ptr<ui::View>& view);

    std::shared_ptr<ui::ViewController> screen;
    std::shared_ptr<ui::Window> window;
};
