#pragma once
#include "platform/base/Clock.h"
#include "platform/base/ResetRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Renderer.h"
#include "tests/support/RootWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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

    // The largest difference of one channel between two ARGB pixels.
    static int channelDifference(uint32_t a, uint32_t b) {
        int most = 0;
        for (int shift = 0; shift < 32; shift += 8)
            most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
        return most;
    }

    std::shared_ptr<RootWindow> root;
};
