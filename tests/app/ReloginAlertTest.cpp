/*
 * Runs ReloginAlert::goodAnswer over a table of server answers on a live screen, then counts what
 * it leaves on the screen's view. The answer is good only for retvalue 0 or no retvalue at all. A
 * styled alert appears only for the expired-login message, and one progress overlay appears for
 * any other error message except the no-data one.
 */
#include "app/ReloginAlert.h"
#include "app/Router.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/StyledAlert.h"
#include "platform/ui/ViewController.h"
#include "tests/support/AppFixture.h"

namespace {

class ReloginAlertTest : public AppFixture {
protected:
    void SetUp() override {
        screen = ui::ViewController::create();
        showRoot(screen);
        // The login-again callback only counts calls, so tapping the alert's button can be checked
        // without leaving the screen.
        Router::shared().setLoginAgain([this] { ++loginsAgain; });
    }

    std::shared_ptr<ui::ViewController> screen;
    int loginsAgain = 0;
};

TEST_F(ReloginAlertTest, AGoodAnswerOnlyWhenTheCheckPassesAndTheAlertOnlyForAnExpiredLogin) {
    struct Case {
        const char* what;
        base::Json answer;
        bool good;
        bool alert;
        bool message;
    };
    const Case cases[] = {
        {"good", {{"retvalue", 0}, {"msg", {{"a", 1}}}}, true, false, false},
        {"no retvalue", base::Json::object(), true, false, false},
        {"expired", {{"retvalue", -1}, {"msg", "登录失效,请重新登录!"}}, false, true, false},
        {"no data", {{"retvalue", -1}, {"msg", "无此数据!!"}}, false, false, false},
        {"an error", {{"retvalue", -1}, {"msg", "余额不足"}}, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = screen->view();
        EXPECT_EQ(ReloginAlert::goodAnswer(c.answer, view, view), c.good);
        EXPECT_EQ(ui::StyledAlert::alertsOn(*view).size(), c.alert ? 1u : 0u);
        EXPECT_EQ(ui::ProgressOverlay::countOn(*view), c.message ? 1u : 0u);
        if (c.alert) {
            ASSERT_TRUE(Succeeded(tap("登录")));
            EXPECT_EQ(loginsAgain, 1);
            loginsAgain = 0;
        }
        // Overlays are removed without animation before the next case, whose overlay count must
        // start from zero.
        ui::ProgressOverlay::hideAllFor(view, false);
    }
}

}  // namespace
