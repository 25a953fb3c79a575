/*
 * Snapshot tests that render each wallet screen once for every phone size in kPhoneSizes and
 * compare the window with a stored reference picture. The test goes in a fixed order: it stubs a
 * twelve-row record list and a long balance, then opens the wallet, then the recharge form, then
 * the bank-card and Alipay withdrawal forms. It shoots each screen as it reaches it.
 */
#include "tests/support/ReferencePicture.h"
#include "tests/wallet/WalletFixture.h"
#include "tests/support/PhoneSizes.h"

#include <string>

// The wallet's screens at the three phone sizes, with long amounts and a full record list, as
// their reference pictures (tests/snapshots/wallet-*.png) show them.
namespace {

// Parameterised by screen size. shoot names the picture "wallet-" plus the screen name, sized for
// the current parameter.
class WalletSnapshots : public WalletFixture, public ::testing::WithParamInterface<ui::Size> {
protected:
    void shoot(const std::string& name) {
        EXPECT_TRUE(ReferencePicture::matches(*window(), ReferencePicture::sized("wallet-" + name, GetParam())));
    }
};

TEST_P(WalletSnapshots, EveryWalletScreen) {
    useScreen(GetParam());
    base::Json records = base::Json::array();
    // Twelve rows cycle sadtype through 1 to 4 and alternate the two remarks. The amounts step by
    // 101, so i = 11 gives "13456.5".
    for (int i = 0; i < 12; ++i)
        records.push_back({{"sadtype", i % 4 + 1},
                           {"currentmoney", std::to_string(12345 + i * 101) + ".5"},
                           {"remark", i % 2 ? "已到账" : "等待管理员审核"},
                           {"createtime", "2026-12-0" + std::to_string(i % 9 + 1) + " 10:2" + std::to_string(i % 10) + ":00"}});
    // The record stub and the balance stub must be in place before openWallet, which fetches both.
    server().on("POST", "/api/KXShopAccountDetail", StubServer::Reply::json(good({{"msg", records}})));
    answerBalance({{"shopbalance", "16777217.01"}});
    openWallet();
    shoot("records");

    ASSERT_TRUE(Succeeded(tap("充值")));
    ASSERT_TRUE(Succeeded(fill("请输入充值金额", "100")));
    shoot("recharge");
    ASSERT_TRUE(Succeeded(back()));
    // Lets the back navigation finish, so the grid is on top before the next tap.
    idle();

    ASSERT_TRUE(Succeeded(tap("提现")));
    ASSERT_TRUE(Succeeded(tap("银联")));
    // The form is pushed before done() and the shot, so the picture shows it fully in place.
    settle();
    ASSERT_TRUE(Succeeded(done()));
    shoot("bank-card-form");
    ASSERT_TRUE(Succeeded(back()));
    ASSERT_TRUE(Succeeded(tap("支付宝")));
    settle();
    ASSERT_TRUE(Succeeded(done()));
    shoot("alipay-form");
}

// One test instance per entry of kPhoneSizes, each named by phoneSizeTestName.
INSTANTIATE_TEST_SUITE_P(Sizes, WalletSnapshots,
                         ::testing::ValuesIn(kPhoneSizes), phoneSizeTestName);

}  // namespace
