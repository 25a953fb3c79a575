/*
 * Shows StyledAlerts on the harness's screen view, or on the frontmost window when given no view,
 * and checks what each button reports, where the card and the dimming go, and what hit testing
 * reaches. Each alert comes from the static show call and is already in its host view when
 * returned. A tap on a button calls the handler with 0 for cancel or 1 for confirm, and afterwards
 * the alert is out of the view, so alertsOn no longer lists it. The screen, the window and tap all
 * come from WindowHarness.
 */
#include "platform/base/RunLoop.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/StyledAlert.h"
#include "platform/ui/Surface.h"
#include "platform/ui/Window.h"
#include "tests/support/WindowHarness.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Adds nothing of its own: screen, window and tap come from WindowHarness.
class StyledAlertTest : public WindowHarness {};

TEST_F(StyledAlertTest, ButtonsReportZeroForCancelAndOneForConfirm) {
    struct Case {
        bool confirm;
        int expected;
    };
    // The same flow runs once per button, with a fresh taps list each time, so each pass expects
    // exactly one report: 0 for cancel, 1 for confirm.
    for (auto c : {Case{false, 0}, Case{true, 1}}) {
        std::vector<int> taps;
        auto alert = StyledAlert::show(screen->view(), StyledAlertStyle::error, "错误提示", "登录失效了,请重新登录!", "取消",
                                       "登录", [&](int i) { taps.push_back(i); });
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->superview(), screen->view());
        EXPECT_EQ(alert->cancelButton()->currentTitle(), "取消");
        EXPECT_EQ(alert->confirmButton()->currentTitle(), "登录");
        tap(c.confirm ? alert->confirmButton() : alert->cancelButton());
        EXPECT_EQ(taps, std::vector<int>{c.expected});
        // Whichever button was tapped, no alert is left on the screen view for the next pass.
        EXPECT_TRUE(StyledAlert::alertsOn(*screen->view()).empty());
    }
}

// An empty cancel title gives no cancel button, and a null host gives the frontmost window.
TEST_F(StyledAlertTest, SingleButtonAlertWithoutCancel) {
    int got = -1;
    auto alert = StyledAlert::show(nullptr, StyledAlertStyle::warning, "温馨提示", "两次密码不一致", "", "我知道了",
                                   [&](int i) { got = i; });
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->superview(), window);  // no view: the frontmost window
    EXPECT_EQ(alert->cancelButton(), nullptr);
    // Asking for a button the alert does not have calls no handler, so got keeps its -1.
    alert->tapButton(StyledAlert::cancelIndex);  // no such button
    EXPECT_EQ(got, -1);
    tap(alert->confirmButton());
    EXPECT_EQ(got, 1);
    EXPECT_EQ(alert->superview(), nullptr);
}

// The alert fills its host's bounds, and the card centres in them at 375 / 2 and 667 / 2.
TEST_F(StyledAlertTest, CardSitsInTheMiddleAndTheAlertBlocksTheViewUnderIt) {
    auto alert = StyledAlert::show(screen->view(), StyledAlertStyle::success, "提现密码修改成功", "", "取消", "我知道了");
    EXPECT_EQ(alert->frame(), screen->view()->bounds());  // a view filling the screen
    EXPECT_NEAR(alert->cardFrame().midX(), 187.5, 1);
    EXPECT_NEAR(alert->cardFrame().midY(), 333.5, 1);
    // A point outside the card hits the alert itself, so views under it get no touch, while the
    // confirm button's centre still reaches the button.
    EXPECT_EQ(window->hitTest(Point{5, 5}), alert);
    EXPECT_EQ(window->hitTest(Point{alert->confirmButton()->frame().midX(), alert->confirmButton()->frame().midY()}),
              alert->confirmButton());
    EXPECT_EQ(alert->title(), "提现密码修改成功");
    // Without a handler the tap only closes it.
    tap(alert->cancelButton());
    EXPECT_TRUE(StyledAlert::alertsOn(*screen->view()).empty());
}

// In a view that does not fill the screen, or is made shorter while the alert stands: the card in
// the middle of the view, the dimming over the whole screen.
TEST_F(StyledAlertTest, TheDimmingCoversTheWholeScreenWhateverTheViewsSize) {
    // A white background means an undimmed pixel reads pure white.
    screen->view()->setBackgroundColor(Color::whiteColor());
    // The host covers only y 100..400 on screen, so the card's centre should sit at 100 + 300 / 2
    // = 250.
    auto host = View::create(Rect(0, 100, 375, 300));
    screen->view()->addSubview(host);
    auto alert = StyledAlert::show(host, StyledAlertStyle::error, "错误提示", "登录失效了,请重新登录!", "取消", "登录");
    ASSERT_TRUE(alert);
    auto dimmed = [&](const char* when) {
        SCOPED_TRACE(when);
        auto surface = Renderer::render(*window, 1);
        // The four points lie above or below the host's band; they darken only if the dimming
        // covers the whole window. Setting the top byte takes it out of the comparison with white.
        for (Point p : {Point{5, 30}, Point{370, 90}, Point{5, 450}, Point{187, 662}})
            EXPECT_NE(surface->pixelAt(int(p.x), int(p.y)) | 0xFF000000u, 0xFFFFFFFFu) << p.x << "," << p.y;
    };
    dimmed("shown");
    EXPECT_NEAR(alert->convertRectTo(alert->cardFrame(), nullptr).midY(), 250, 1);

    // The host grows to 593 points from y 0 while the alert stands: the card re-centres at 593 / 2
    // = 296.5, the dimming still covers everything, and a point outside the card still hits the
    // alert.
    host->setFrame(Rect(0, 0, 375, 667 - 74));  // the order screen's view while its alert shows
    dimmed("the view moved up and made shorter");
    EXPECT_NEAR(alert->convertRectTo(alert->cardFrame(), nullptr).midY(), (667 - 74) / 2.0, 1);
    EXPECT_EQ(window->hitTest(Point{5, 300}), alert);
}

// The confirm handler shows a second alert on the same view; after the tap only that second alert
// is listed, so the first one's removal does not take the new one with it.
TEST_F(StyledAlertTest, HandlerMayShowTheNextAlert) {
    std::shared_ptr<StyledAlert> second;
    auto first = StyledAlert::show(screen->view(), StyledAlertStyle::warning, "温馨提示", "主人,您要退出登录吗?", "取消",
                                   "确定", [&](int) {
                                       second = StyledAlert::show(screen->view(), StyledAlertStyle::error, "b", "", "",
                                                                  "ok");
                                   });
    tap(first->confirmButton());
    ASSERT_TRUE(second);
    auto alerts = StyledAlert::alertsOn(*screen->view());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], second);
}

}  // namespace
