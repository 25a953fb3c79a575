/*
 * Checks the progress overlay's factory functions and the alert covers against a window set up by
 * WindowHarness, which supplies window and screen. Message overlays carry an icon and must remove
 * themselves on a timer that runs through the main run loop. Plain overlays are put on a given
 * view, then counted, hidden and hit-tested. One test lays out three kinds of cover holding
 * 200000-character texts and walks their view trees to inspect the labels. Others check that
 * overlays stack above a presented screen and draw the window to test pixel colours.
 */
#include "platform/base/RunLoop.h"
#include "platform/base/Str.h"
#include "platform/ui/Application.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/StyledAlert.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Surface.h"
#include "platform/ui/StatusIcon.h"
#include "platform/ui/TextEngine.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "tests/support/WindowHarness.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ui;

namespace {

// Adds nothing to WindowHarness; it only gives TEST_F a fixture name for these tests.
class ProgressOverlayTest : public WindowHarness {};

TEST_F(ProgressOverlayTest, MessageFormHidesItselfAfterSevenTenthsOfASecond) {
    auto overlay = ProgressOverlay::showMessage("没网还想调戏我", MessageIcon::error);
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->superview(), window);  // no view given: the frontmost window
    EXPECT_EQ(overlay->labelText(), "没网还想调戏我");
    // A message overlay shows its icon as a custom view, so the mode is customView and the custom
    // view is a StatusIcon whose kind follows the MessageIcon passed in.
    EXPECT_EQ(overlay->mode(), ProgressOverlayMode::customView);
    auto icon = std::dynamic_pointer_cast<StatusIcon>(overlay->customView());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->kind(), StatusIconKind::error);
    // The test drops its own reference, so only the overlay's place in the window can keep it
    // alive; expiry after the timer then shows it was removed.
    std::weak_ptr<ProgressOverlay> weak = overlay;
    overlay.reset();

    // 0.69 s is just under the 0.7 s lifetime, so the overlay must still be there; 0.02 s more
    // crosses it, so it must be gone.
    base::RunLoop::main().runFor(0.69);
    EXPECT_EQ(ProgressOverlay::countOn(*window), 1u);
    base::RunLoop::main().runFor(0.02);
    EXPECT_EQ(ProgressOverlay::countOn(*window), 0u);
    EXPECT_TRUE(weak.expired());  // removed, not merely hidden
}

// A server's "msg" may be megabytes with no place to break a line; a cover shows a screenful
// of it and lays out no more.
TEST_F(ProgressOverlayTest, CoversLayOutOnlyTheStartOfAHugeText) {
    // Both texts are 200000 characters, so the length check below matches a label holding either
    // one; each cover gets both texts, which is why two labels per cover are expected.
    const std::string huge(200000, 'x'), other(200000, 'y');
    auto overlay = ProgressOverlay::showMessage(huge, MessageIcon::error);
    overlay->setDetailsText(other);
    auto alert = AlertView::create(huge, other, {}, "确定");
    alert->show();
    auto styled = StyledAlert::show(nullptr, StyledAlertStyle::warning, huge, other, "", "确定");
    window->layoutIfNeeded();
    // Walks the view tree depth first. Each Label whose text has the huge length must expose only
    // kMaxLaidOutCharacters UTF-16 units ending in an ellipsis, and must measure under 2000 points
    // tall at 300 points wide.
    std::function<void(const View&, int&)> countShown = [&](const View& view, int& shown) {
        if (auto label = dynamic_cast<const Label*>(&view); label && label->text().size() == huge.size()) {
            ++shown;
            EXPECT_EQ(base::Str::utf16Length(label->automationText()), TextEngine::kMaxLaidOutCharacters);
            EXPECT_TRUE(base::Str::endsWith(label->automationText(), "…"));
            EXPECT_LT(label->sizeThatFits({300, 1e7}).height, 2000);  // a screenful, not a thousand lines
        }
        for (const auto& sub : view.subviews()) countShown(*sub, shown);
    };
    // Each cover is checked in turn, and its class name goes into the failure message to show
    // which one failed.
    for (std::shared_ptr<View> cover : {std::shared_ptr<View>(overlay), std::shared_ptr<View>(alert), std::shared_ptr<View>(styled)}) {
        int shown = 0;
        countShown(*cover, shown);
        EXPECT_EQ(shown, 2) << cover->className();
    }
    // Drawing the whole window at scale 1 must still succeed while all three covers hold the huge
    // texts.
    ASSERT_TRUE(Renderer::render(*window, 1));
    // A short text is left as it is.
    overlay->setLabelText("登录失败");
    EXPECT_EQ(overlay->labelText(), "登录失败");
}

TEST_F(ProgressOverlayTest, MessageOverAGivenViewAndWithoutAnyWindow) {
    // Passing the screen's view puts the overlay there instead of on the window, and the success
    // icon maps to StatusIconKind::success.
    auto overlay = ProgressOverlay::showMessage("登陆成功", MessageIcon::success, screen->view());
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->superview(), screen->view());
    EXPECT_EQ(std::dynamic_pointer_cast<StatusIcon>(overlay->customView())->kind(), StatusIconKind::success);

    // With the shared application reset there is no frontmost window, so a message without a view
    // has nowhere to go and the factory returns null; showOn given a null view also returns null.
    Application::shared().reset();
    EXPECT_EQ(ProgressOverlay::showMessage("x", MessageIcon::error), nullptr);
    EXPECT_EQ(ProgressOverlay::showOn(nullptr, false), nullptr);
}

TEST_F(ProgressOverlayTest, HideAllRemovesEveryOverlayOfTheViewOnly) {
    auto view = screen->view();
    // Two overlays go on the screen's view and one on the window, so the test can show that
    // hideAllFor touches only the view it is given.
    auto first = ProgressOverlay::showOn(view, false);
    first->setDetailsText("玩命加载中...");
    EXPECT_FALSE(first->dimBackground());
    ProgressOverlay::showOn(view, false);
    auto elsewhere = ProgressOverlay::showOn(window, false);
    EXPECT_EQ(ProgressOverlay::countOn(*view), 2u);
    // hideAllFor returns how many overlays it removed: 2 here, then 0 on a repeat call and 0 for a
    // null view.
    EXPECT_EQ(ProgressOverlay::hideAllFor(view, false), 2);
    EXPECT_EQ(ProgressOverlay::countOn(*view), 0u);
    EXPECT_EQ(ProgressOverlay::countOn(*window), 1u);
    EXPECT_EQ(ProgressOverlay::hideAllFor(view, false), 0);
    EXPECT_EQ(ProgressOverlay::hideAllFor(nullptr, false), 0);
}

TEST_F(ProgressOverlayTest, HideAllAlsoCancelsAPendingMessage) {
    auto view = screen->view();
    ProgressOverlay::showMessage("更新成功", MessageIcon::success, view);
    // The message would otherwise remove itself on its timer; here it is removed at once, and
    // running the loop a full second afterwards must leave the count at 0.
    EXPECT_EQ(ProgressOverlay::hideAllFor(view, true), 1);
    base::RunLoop::main().runFor(1);
    EXPECT_EQ(ProgressOverlay::countOn(*view), 0u);
}

TEST_F(ProgressOverlayTest, OverlayCoversTheViewAndTakesItsTouches) {
    auto view = screen->view();
    auto overlay = ProgressOverlay::showOn(view, false);
    overlay->setDetailsText("玩命加载中...");
    // The overlay fills its view's bounds, which is why the hit test below, far from the box,
    // still lands on the overlay.
    EXPECT_EQ(overlay->frame(), view->bounds());
    overlay->layoutIfNeeded();
    // The box, sized around its details text, sits inside the view and is centred horizontally to
    // within a point.
    EXPECT_TRUE(view->bounds().contains(Point{overlay->boxFrame().midX(), overlay->boxFrame().midY()}));
    EXPECT_NEAR(overlay->boxFrame().midX(), view->bounds().midX(), 1);
    EXPECT_EQ(window->hitTest(Point{10, 600}), overlay);
}

TEST_F(ProgressOverlayTest, OverlaysStayAbovePresentedScreens) {
    // The message goes on the window before the modal is presented; after the pending run-loop
    // work the window must hold three subviews, with the modal's view second and the overlay last
    // and so on top.
    ProgressOverlay::showMessage("提示", MessageIcon::success);
    auto modal = ViewController::create();
    screen->presentViewController(modal, false);
    base::RunLoop::main().runPending();
    ASSERT_EQ(window->subviews().size(), 3u);
    EXPECT_EQ(window->subviews()[1], modal->view());
    EXPECT_TRUE(std::dynamic_pointer_cast<ProgressOverlay>(window->subviews()[2]));
}

TEST_F(ProgressOverlayTest, OverlaysAndAlertsDraw) {
    // A white background makes undimmed pixels exactly 0xffffffff, so any dimming shows as a
    // change.
    screen->view()->setBackgroundColor(Color::whiteColor());
    auto overlay = ProgressOverlay::showOn(screen->view(), false);
    overlay->setDetailsText("玩命加载中...");
    auto surface = Renderer::render(*window, 1);
    overlay->layoutIfNeeded();
    Rect box = overlay->boxFrame();
    // Samples 3 points inside the box's left edge at its vertical centre; the masked low byte must
    // be under 0x40.
    uint32_t inBox = surface->pixelAt(int(box.x() + 3), int(box.midY()));
    EXPECT_LT(inBox & 0xff, 0x40u);                   // dark box
    EXPECT_EQ(surface->pixelAt(5, 600), 0xffffffffu);  // undimmed around it
    ProgressOverlay::showMessage("更新成功", MessageIcon::success);
    StyledAlert::show(screen->view(), StyledAlertStyle::warning, "温馨提示", "主人,您要退出登录吗?", "取消", "确定");
    AlertView::create("提示", "11位手机号为数字且不能有空格", {}, "确定")->show();
    // At scale 2, pixel (10, 1200) is point (5, 600), the spot that was pure white before the
    // alerts were added.
    surface = Renderer::render(*window, 2);
    EXPECT_NE(surface->pixelAt(10, 1200), 0xffffffffu);  // dimmed by the alerts
}

}  // namespace
