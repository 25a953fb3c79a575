#pragma once
#include "platform/base/Clock.h"
#include "platform/base/ResetRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Renderer.h"
#include "tests/support/RootWindow.h"

#include <gtest/gtest.h>

#include <memory>

// A white 200 x 150 root on a manual clock, without the status bar a shown window installs:
// what the rendering tests draw.
class RenderFixture : public ::testing::Test {
public:
    void SetUp() override {
        base::Clock::shared().useManual(10);
        base::RunLoop::main().reset();
        base::ResetRegistry::resetAll();
        ui::Renderer::setStatusBarDrawer(nullptr);
        root = std::make_shared<RootWindow>(ui::Rect(0, 0, 200, 150));
        root->setBackgroundColor(ui::Color::whiteColor());
    }
    void TearDown() override {
        base::RunLoop::main().reset();
        base::ResetRegistry::resetAll();
    }

    std::shared_ptr<RootWindow> root;
};
