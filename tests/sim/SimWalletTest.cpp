#include "tests/sim/SimProcess.h"

#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

// The demo shop (balance 620.20) recharges 100 with WeChat Pay, then withdraws 50 to a bank
// card behind its pay password; `screen` lists the record pages after each.
// On the channel sheet: 100 paid with WeChat Pay, back on the wallet.
const std::string paidWithWeChat = R"(pay success
tap 微信支付
idle
wait 1
idle
expect 充值成功
tap 朕知道了
idle
expect "余额: ¥720.20"
)";

const std::string walletScript = std::string(SimProcess::kDemoSignIn) + R"(tap 店铺钱包
idle
wait 1
idle
expect "余额: ¥620.20"
# recharge through the WeChat Pay app, which is told to pay
tap 充值
fill 请输入充值金额 100
tap 立即充值
idle
expect 选择支付方式
)" + paidWithWeChat + R"(tap 充值记录
wait 1
idle
screen
# withdraw to a bank card
tap 提现
tap 银联
fill 开户姓名 王晓明
fill 银行卡卡号 6222020200112233
fill 开户行 工商银行
fill 最多可提现720.20元 50
tap 提现
idle
)" + std::string(SimProcess::kDemoPayPassword) + R"(idle
expect 提现成功
tap 确定
idle
wait 1
idle
expect "余额: ¥670.20"
expect 提现记录
screen
quit
)";

// The lines of the n-th `screen` answer (counted from 0).
std::vector<std::string> screenAnswer(const std::vector<std::string>& lines, int n) {
    std::vector<std::string> out;
    int seen = -1;
    bool inside = false;
    for (const auto& line : lines) {
        if (line.rfind("ok", 0) == 0 || line.rfind("error", 0) == 0) {
            inside = false;
            if (line == "ok" || line.rfind("ok screen", 0) == 0) inside = ++seen == n;
            continue;
        }
        if (inside) out.push_back(line);
    }
    return out;
}

// The first amount a record page shows and whether `state` comes before `other`.
std::string firstAmount(const std::vector<std::string>& texts) {
    auto it = std::find_if(texts.begin(), texts.end(),
                           [](const std::string& t) { return t.rfind("¥", 0) == 0 && t.find("元") != std::string::npos; });
    return it == texts.end() ? std::string() : *it;
}

size_t positionOf(const std::vector<std::string>& texts, const std::string& text) {
    return static_cast<size_t>(std::find(texts.begin(), texts.end(), text) - texts.begin());
}

// Opened and left alone, headless: the 全部 page loads its first records by itself, newest first.
TEST(SimWalletTest, OpeningTheWalletShowsTheNewestRecordsOfAll) {
    if (!std::filesystem::exists(SimProcess::executable())) GTEST_FAIL() << SimProcess::executable() << " is not built";
    TestDataFolder data;
    auto script = data.path() / "open.txt";
    std::ofstream(script) << SimProcess::kDemoSignIn << "tap 店铺钱包\nidle\nwait 1\nidle\nscreen\nquit\n";
    auto run = SimProcess::run({"--headless", "--script", script.string(), "--data-dir", data.path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    auto all = screenAnswer(run.lines(), 0);
    EXPECT_EQ(firstAmount(all), "¥100.00元") << run.out;
    EXPECT_LT(positionOf(all, "等待管理员审核"), positionOf(all, "审核通过等待打款")) << run.out;
}

TEST(SimWalletTest, RechargeWithWeChatPayThenWithdrawToABankCard) {
    if (!std::filesystem::exists(SimProcess::executable())) GTEST_FAIL() << SimProcess::executable() << " is not built";
    TestDataFolder data;
    auto script = data.path() / "wallet.txt";
    std::ofstream(script) << walletScript;
    auto run = SimProcess::run({"--headless", "--script", script.string(), "--data-dir", data.path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    auto lines = run.lines();
    auto paid = std::find_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.rfind("wechat pay: pay order CZ", 0) == 0; });
    ASSERT_NE(paid, lines.end()) << run.out;
    EXPECT_NE(paid->find("amount 100.00 yuan"), std::string::npos) << *paid;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "wechat pay: back to the app with success"), lines.end());

    auto recharges = screenAnswer(lines, 0);
    EXPECT_EQ(firstAmount(recharges), "¥100.00元") << run.out;
    EXPECT_LT(positionOf(recharges, "成功"), positionOf(recharges, "待支付"));

    auto withdrawals = screenAnswer(lines, 1);
    EXPECT_EQ(firstAmount(withdrawals), "¥50.00元") << run.out;
    EXPECT_LT(positionOf(withdrawals, "等待管理员审核"), positionOf(withdrawals, "审核通过等待打款"));
}

// The merchant leaves WeChat Pay unpaid and comes back through the app switcher (no return):
// 立即充值 works again, and only the second payment, made, reaches the balance.
TEST(SimWalletTest, APaymentLeftInThePaymentAppFreesTheRechargeButton) {
    if (!std::filesystem::exists(SimProcess::executable())) GTEST_FAIL() << SimProcess::executable() << " is not built";
    TestDataFolder data;
    auto script = data.path() / "stay.txt";
    std::ofstream(script) << SimProcess::kDemoSignIn << R"(tap 店铺钱包
idle
wait 1
idle
expect "余额: ¥620.20"
tap 充值
fill 请输入充值金额 100
pay stay
tap 立即充值
expect 选择支付方式
tap 微信支付
idle
foreground
idle
tap 立即充值
expect 选择支付方式
)" << paidWithWeChat << "quit\n";
    auto run = SimProcess::run({"--headless", "--script", script.string(), "--data-dir", data.path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    auto lines = run.lines();
    auto asked = std::count_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.rfind("wechat pay: pay order CZ", 0) == 0; });
    EXPECT_EQ(asked, 2) << run.out;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "wechat pay: back to the app with success"), 1) << run.out;
}

}  // namespace
