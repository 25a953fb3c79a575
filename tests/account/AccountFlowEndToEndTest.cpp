#include "account/LoginViewController.h"
#include "account/MapViewController.h"
#include "account/PassAgainViewController.h"
#include "account/RegisteViewController.h"
#include "account/ThanksViewController.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppFixture.h"
#include "tests/support/LocalDemoBackend.h"

#include <filesystem>
#include <memory>
#include <string>

namespace {

// The app against the real demo back end, in process on a free port: a new shop registers,
// resets its password with an SMS code and signs in with the new password.
class AccountFlowEndToEndTest : public AppFixture {
protected:
    void SetUp() override { ASSERT_TRUE(demo.start()) << backend.error(); }

    void tapView(const ui::View& view) {
        auto center = view.convertPointTo({view.bounds().midX(), view.bounds().midY()}, window().get());
        ASSERT_TRUE(Succeeded(tapAt(center.x, center.y)));
    }

    LocalDemoBackend demo{"morvela-account-flow"};
    Backend& backend = demo.backend();
};

TEST_F(AccountFlowEndToEndTest, RegisterResetBySmsThenSignInWithTheNewPassword) {
    const std::string phone = "13598765432";
    ASSERT_TRUE(Succeeded(location(30.5, 114.25)));
    auto login = LoginViewController::create();
    auto nav = showInNavigation(login);

    // Register.
    ASSERT_TRUE(Succeeded(tap("注册新用户")));
    auto registe = std::dynamic_pointer_cast<RegisteViewController>(nav->topViewController());
    ASSERT_TRUE(registe);
    ASSERT_TRUE(Succeeded(fill("请输入店铺名称", "新街口小馆")));
    ASSERT_TRUE(Succeeded(fill("请输入店铺地址", "中山路8号")));
    ASSERT_TRUE(Succeeded(fill("请输入负责人姓名", "赵六")));
    ASSERT_TRUE(Succeeded(fill("请输入负责人手机号", "18600001111")));
    ASSERT_TRUE(Succeeded(fill("请输入登录手机号", phone)));
    ASSERT_TRUE(Succeeded(fill("请输入6位数字密码", "111111")));
    ASSERT_TRUE(Succeeded(done()));
    tapView(*registe->agreementBox());
    tapView(*registe->registerButton());
    ASSERT_TRUE(Succeeded(expect("注册成功")));
    ASSERT_TRUE(Succeeded(idle()));
    ASSERT_TRUE(std::dynamic_pointer_cast<ThanksViewController>(registe->presentedViewController()));
    ASSERT_TRUE(Succeeded(tap("返回")));
    ASSERT_TRUE(Succeeded(back()));
    ASSERT_EQ(nav->topViewController(), login);

    // Reset the password with the SMS code.
    ASSERT_TRUE(Succeeded(tap("忘记密码?")));
    auto reset = std::dynamic_pointer_cast<PassAgainViewController>(nav->topViewController());
    ASSERT_TRUE(reset);
    ASSERT_TRUE(Succeeded(fill("请输入您注册的手机号", phone)));
    ASSERT_TRUE(Succeeded(tap("获取验证码")));
    ASSERT_TRUE(Succeeded(expect("验证码已发送,请注意查收")));
    auto code = backend.pendingSmsCode(phone);
    ASSERT_TRUE(code);
    ASSERT_TRUE(Succeeded(wait(1)));  // the message overlay takes touches while it stands
    ASSERT_TRUE(Succeeded(fill("请输入您收到的验证码", *code)));
    ASSERT_TRUE(Succeeded(fill("请输入6位登录密码", "222222")));
    ASSERT_TRUE(Succeeded(fill("请确认6位登录密码", "222222")));
    ASSERT_TRUE(Succeeded(tap("重置")));
    ASSERT_TRUE(Succeeded(expect("密码重置成功,请重新登录")));
    ASSERT_TRUE(Succeeded(wait(1)));  // not idle: the code button still counts down
    EXPECT_EQ(base::UserDefaults::standard().stringForKey("userName"), phone);
    EXPECT_FALSE(backend.pendingSmsCode(phone));  // used up

    // Sign in on the log-in-again screen with the new password.
    auto relogin = std::dynamic_pointer_cast<LoginViewController>(window()->topViewController());
    ASSERT_TRUE(relogin);
    ASSERT_TRUE(Succeeded(fill("手机号", phone)));
    ASSERT_TRUE(Succeeded(fill("密码", "222222")));
    ASSERT_TRUE(Succeeded(tap("登录")));
    // A new shop has no position yet: the sign-in opens the location map.
    ASSERT_TRUE(Succeeded(expect("确认位置")));
    auto& defaults = base::UserDefaults::standard();
    EXPECT_FALSE(defaults.stringForKey("token").empty());
    EXPECT_EQ(defaults.stringForKey("shopname"), "新街口小馆");
    std::string qrcode = defaults.stringForKey("qrcode");
    ASSERT_FALSE(qrcode.empty());

    // The shop's point was created at the device's fix.
    auto point = backend.mapPoint(qrcode);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->value("latitude", 0.0), 30.5);
    EXPECT_EQ(point->value("longitude", 0.0), 114.25);
    EXPECT_EQ(point->value("title", ""), "新街口小馆");
    EXPECT_EQ(point->value("keyword", ""), "手机店");
}

}  // namespace
