#include "tests/sim/SimProcess.h"

#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The demo shop's orders: a tab, today's orders, the newest order accepted, its customer
// called, back to a refreshed page; then a tapped order notification opens the order of the
// last custom message. The newest seeded order (id 1) waits for acceptance and is from today;
// the second (MV20260002) is 体验中, the sixth (MV20260006) waits too and is over a day old.
const std::string ordersScript = std::string(SimProcess::kDemoSignIn) + R"(tap 订单管理
idle
expect 全部
expect "订单号: MV20260001"
expect "订单号: MV20260002"
# the tab of the waiting orders
swipe left
idle
expect "订单号: MV20260006"
absent "订单号: MV20260002"
# today only: the date button at the bar's right
tap item:grid
expect 确定
tap 确定
idle
expect "订单号: MV20260001"
absent "订单号: MV20260006"
tap "订单号: MV20260001"
idle
expect 订单详情
expect 待接单
tap 接单
expect 主人,您要接单嘛?
tap 接单
idle
expect 联系客户
expect 待到店
tap 联系客户
idle
back
idle
# the page reloads for all days: the accepted order has left the waiting ones
expect "订单号: MV20260006"
absent "订单号: MV20260001"
# a custom message names the order, the merchant taps its notification later
message "{\"msg\":{\"oid\":\"1\"}}"
background
push "{\"aps\":{\"alert\":\"您有新的订单\"}}"
idle
expect 订单详情
expect "订单号: MV20260001"
expect 联系客户
quit
)";

TEST(SimOrdersWalkthroughTest, ManageAcceptCallAndOpenFromANotification) {
    if (!std::filesystem::exists(SimProcess::executable()))
        GTEST_FAIL() << SimProcess::executable() << " is not built";
    TestDataFolder data;
    auto script = data.path() / "orders.txt";
    std::ofstream(script) << ordersScript;
    auto run = SimProcess::run({"--headless", "--script", script.string(), "--data-dir", data.path().string()});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    bool dialed = false;
    for (const auto& line : run.lines()) {
        if (line.rfind("dialer: calling ", 0) == 0) {
            dialed = true;
            continue;
        }
        EXPECT_EQ(line.rfind("ok", 0), 0u) << line;
    }
    EXPECT_TRUE(dialed) << run.out;

    std::ifstream calls(data.path() / "Calls.log");
    std::stringstream text;
    text << calls.rdbuf();
    EXPECT_EQ(text.str().substr(0, 3), "139") << text.str();
}

}  // namespace
