#include "tests/wallet/WalletFixture.h"

#include <filesystem>
#include <string>

// Pictures of the wallet's screens at the three phone sizes, for a person to look at:
// <build>/snapshots/wallet-*.png.
namespace {

std::string snapshotPath(const std::string& name, ui::Size size) {
    auto dir = std::filesystem::path(MORVELA_BINARY_DIR) / "snapshots";
    std::filesystem::create_directories(dir);
    return (dir / ("wallet-" + name + "-" + std::to_string(static_cast<int>(size.width)) + "x" +
                   std::to_string(static_cast<int>(size.height)) + ".png"))
        .string();
}

class WalletSnapshots : public WalletFixture, public ::testing::WithParamInterface<ui::Size> {
protected:
    void shoot(const std::string& name) {
        auto path = snapshotPath(name, GetParam());
        ASSERT_TRUE(Succeeded(snapshot(path)));
        EXPECT_GT(std::filesystem::file_size(path), 1000u);
    }
};

TEST_P(WalletSnapshots, EveryWalletScreen) {
    useScreen(GetParam());
    base::Json records = base::Json::array();
    for (int i = 0; i < 12; ++i)
        records.push_back({{"sadtype", i % 4 + 1},
                           {"currentmoney", std::to_string(12345 + i * 101) + ".5"},
                           {"remark", i % 2 ? "已到账" : "等待管理员审核"},
                           {"createtime", "2026-12-0" + std::to_string(i % 9 + 1) + " 10:2" + std::to_string(i % 10) + ":00"}});
    server().on("POST", "/api/KXShopAccountDetail", StubServer::Reply::json(good({{"msg", records}})));
    answerBalance({{"shopbalance", "16777217.01"}});
    openWallet();
    shoot("records");

    ASSERT_TRUE(Succeeded(tap("充值")));
    ASSERT_TRUE(Succeeded(fill("请输入充值金额", "100")));
    shoot("recharge");
    ASSERT_TRUE(Succeeded(back()));
    idle();

    ASSERT_TRUE(Succeeded(tap("提现")));
    shoot("channels");
    ASSERT_TRUE(Succeeded(tap("银联")));
    settle();
    ASSERT_TRUE(Succeeded(done()));
    shoot("bank-card-form");
    ASSERT_TRUE(Succeeded(back()));
    ASSERT_TRUE(Succeeded(tap("支付宝")));
    settle();
    ASSERT_TRUE(Succeeded(done()));
    shoot("alipay-form");
}

INSTANTIATE_TEST_SUITE_P(Sizes, WalletSnapshots,
                         ::testing::Values(ui::Size{320, 480}, ui::Size{375, 667}, ui::Size{414, 736}));

}  // namespace
