#include "tests/sim/SimProcess.h"

#include "platform/base/Json.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// A first start with the embedded demo back end: the guide pages, the demo shop's login, the
// home screen, the settings screen, logout and a second login.
const char* const firstStart = R"(# guide pages
swipe left
swipe left
swipe left
tap 马上行动
expect 手机号
# login with the demo shop
fill 手机号 13800000000
fill 密码 123456
tap 登录
idle
expect 订单管理
expect 更多
# settings, logout
tap 更多
idle
expect 退出
tap 退出
expect 主人,您要退出登录吗?
tap 确定
idle
expect 登录
absent 订单管理
# the number stays, the password does not
expect 13800000000
fill 密码 123456
tap 登录
idle
expect 订单管理
quit
)";

// The next start: no guide, the login screen holds the stored number and password.
const char* const secondStart = R"(expect 登录
absent 马上行动
tap 登录
idle
expect 订单管理
quit
)";

class SimWalkthroughTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(SimProcess::executable()))
            GTEST_FAIL() << SimProcess::executable() << " is not built";
    }

    SimProcess runScript(const std::string& name, const std::string& text) {
        auto script = data.path() / name;
        std::ofstream(script) << text;
        return SimProcess::run({"--headless", "--script", script.string(), "--data-dir", data.path().string()});
    }

    base::Json storedJson(const std::string& file) const {
        std::ifstream in(data.path() / file);
        std::stringstream text;
        text << in.rdbuf();
        return base::Json::parse(text.str(), nullptr, false);
    }

    TestDataFolder data;
};

TEST_F(SimWalkthroughTest, GuideLoginHomeSettingsLogoutAndLoginAgain) {
    auto run = runScript("first.txt", firstStart);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    for (const auto& line : run.lines()) EXPECT_EQ(line.rfind("ok", 0), 0u) << line;

    auto defaults = storedJson("UserDefaults.json");
    ASSERT_TRUE(defaults.is_object());
    EXPECT_EQ(defaults.value("userName", ""), "13800000000");
    // The password is kept in the keychain, not in the plain settings.
    EXPECT_FALSE(defaults.contains("mima"));
    auto keychain = storedJson("Keychain.json");
    ASSERT_TRUE(keychain.is_object()) << keychain.dump();
    EXPECT_TRUE(keychain.contains("mima")) << keychain.dump();
    EXPECT_FALSE(defaults.value("token", "").empty());
    EXPECT_FALSE(defaults.value("oldversion", "").empty());

    run = runScript("second.txt", secondStart);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
}

}  // namespace
