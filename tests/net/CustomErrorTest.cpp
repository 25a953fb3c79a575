/*
 * Checks how CustomError::NSDictionary sorts a server answer. Each call must run its block exactly
 * once with an error flag and an expired flag, and an overlay appears only for a failure whose
 * text is not one of the known messages. The rows pin the matching as exact, byte for byte: a
 * full-width comma, a trailing blank or one missing mark turns a known text into an ordinary
 * message that is shown as is. With no view, the overlay goes over the window and is gone after a
 * short wait. A last test covers the two buttons of ExpiredLoginAlert.
 */
#include "net/CustomError.h"
#include "net/ExpiredLoginAlert.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/StyledAlert.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppFixture.h"

#include <optional>

namespace {

class CustomErrorTest : public AppFixture {
protected:
    // A fresh root controller for each test puts view inside the window, so overlays on view can
    // be told apart from overlays on the window, which the check at the end of each row relies on.
    void SetUp() override {
        controller = ui::ViewController::create();
        showRoot(controller);
        view = controller->view();
    }

    // Returns the label texts of the overlays now on the given view; comparing the result with a
    // one-element vector also asserts that exactly one overlay is there.
    std::vector<std::string> overlayTexts(const ui::View& on) const {
        std::vector<std::string> texts;
        for (const auto& overlay : ui::ProgressOverlay::overlaysOn(on)) texts.push_back(overlay->labelText());
        return texts;
    }

    std::shared_ptr<ui::ViewController> controller;
    std::shared_ptr<ui::View> view;
};

TEST_F(CustomErrorTest, SortsAnswersByTheExactMessage) {
    struct Row {
        const char* name;
        base::Json answer;
        bool error;
        bool expired;
        std::optional<std::string> shown;
    };
    // Builds the failure envelope: retvalue -1 as a number, with msg as given.
    auto failed = [](const std::string& msg) { return base::Json{{"retvalue", -1}, {"msg", msg}}; };
    // Only retvalue -1, as a number or as the text "-1", counts as an error. Retvalue 0 or 1, a
    // missing retvalue, a null answer and a non-object all give false, false and show nothing.
    // Among errors, the three expired texts set expired and show nothing, the two no-data texts
    // show nothing, and any other text is shown verbatim. For example, "expired 2 with a
    // full-width comma" differs from "expired 2" only in its comma, so it is not expired and is
    // shown.
    const Row rows[] = {
        {"success with payload", {{"retvalue", 0}, {"msg", {{"a", 1}}}}, false, false, std::nullopt},
        {"other retvalue", {{"retvalue", 1}, {"msg", "登录失效,请重新登录!"}}, false, false, std::nullopt},
        {"no retvalue", {{"msg", "whatever"}}, false, false, std::nullopt},
        {"no answer", base::Json(), false, false, std::nullopt},
        {"not an object", base::Json::array({-1}), false, false, std::nullopt},
        {"retvalue as text", {{"retvalue", "-1"}, {"msg", "账号错误"}}, true, false, "账号错误"},
        {"no data", failed("无此数据!!"), true, false, std::nullopt},
        {"no data, full-width", failed("无此数据！!"), true, false, std::nullopt},
        {"expired 1", failed("登录失效，请重新登录消息！!"), true, true, std::nullopt},
        {"expired 2", failed("登录失效,请重新登录!"), true, true, std::nullopt},
        {"expired 3", failed("登录失效，请重新登录！!"), true, true, std::nullopt},
        {"expired 2 with a full-width comma", failed("登录失效，请重新登录!"), true, false, "登录失效，请重新登录!"},
        {"no data with a trailing blank", failed("无此数据!! "), true, false, "无此数据!! "},
        {"no data with ASCII marks only", failed("无此数据!"), true, false, "无此数据!"},
        {"other message", failed("密码错误"), true, false, "密码错误"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int calls = 0;
        bool error = false, expired = false;
        CustomError::NSDictionary(row.answer, view, [&](bool e, bool x) {
            calls++;
            error = e;
            expired = x;
        });
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(error, row.error);
        EXPECT_EQ(expired, row.expired);
        if (row.shown) {
            EXPECT_EQ(overlayTexts(*view), std::vector<std::string>{*row.shown});
        } else {
            EXPECT_TRUE(overlayTexts(*view).empty());
        }
        // When a view is given, nothing may land on the window.
        EXPECT_TRUE(overlayTexts(*window()).empty());
        // Removes the overlays without animation so the next row starts on an empty view;
        // otherwise a leftover overlay would break the one-element comparison.
        ui::ProgressOverlay::hideAllFor(view, false);
    }
}

TEST_F(CustomErrorTest, LogsTheMessageAndShowsOverTheWindowWithoutAView) {
    bool error = false;
    // A null view is allowed: the overlay then goes over the window.
    CustomError::NSDictionary({{"retvalue", -1}, {"msg", "余额不足"}}, nullptr, [&](bool e, bool) { error = e; });
    EXPECT_TRUE(error);
    // The failure text is also logged, after the "model.L_msg ----" prefix.
    EXPECT_TRUE(log().contains("model.L_msg ----余额不足"));
    EXPECT_EQ(overlayTexts(*window()), std::vector<std::string>{"余额不足"});
    // The overlay is visible at first and gone after 0.8 seconds.
    EXPECT_TRUE(Succeeded(expect("余额不足")));
    EXPECT_TRUE(Succeeded(wait(0.8)));
    EXPECT_TRUE(Succeeded(absent("余额不足")));
}

TEST_F(CustomErrorTest, ExpiredLoginAlertRunsTheConfirmActionOnlyOnLogin) {
    int confirmed = 0;
    // show returns the alert it put on view, so its style and texts can be read directly.
    auto alert = ExpiredLoginAlert::show(view, [&] { confirmed++; });
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->style(), ui::StyledAlertStyle::error);
    EXPECT_EQ(alert->title(), "错误提示");
    EXPECT_EQ(alert->detail(), "登录失效了,请重新登录!");
    // Cancel closes the alert without running the action.
    EXPECT_TRUE(Succeeded(tap("取消")));
    EXPECT_EQ(confirmed, 0);
    EXPECT_TRUE(ui::StyledAlert::alertsOn(*view).empty());

    ExpiredLoginAlert::show(view, [&] { confirmed++; });
    EXPECT_TRUE(Succeeded(expect("登录失效了,请重新登录!")));
    // Only the login button runs the action, once, and it closes the alert too.
    EXPECT_TRUE(Succeeded(tap("登录")));
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(ui::StyledAlert::alertsOn(*view).empty());
}

}  // namespace
