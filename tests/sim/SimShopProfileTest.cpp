#include "tests/sim/SimProcess.h"

#include "backend/Database.h"
#include "platform/base/Json.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The demo shop edits its profile and saves it behind its pay password, then looks at its
// member statistics and promotion pages, all against the embedded demo back end.
const std::string kScript = std::string(SimProcess::kDemoSignIn) + R"(expect 订单管理
# member statistics from the home grid
tap 会员统计
idle
expect 本月新增会员
expect "总数: 128"
back
idle
# the profile from the settings
tap 更多
idle
tap 我的资料
idle
expect 北京市朝阳区建国路88号
fill Morvela示范店 Morvela旗舰店
done
fill 李金 张金
done
tap 保存
expect 主人,要修改资料吗?
tap 确定
wait 0.6
)" + std::string(SimProcess::kDemoPayPassword) + R"(expect 修改资料成功
idle
defaults shopname
# the promotion pages
tap 32 32
idle
tap 商户推广
wait 0.4
idle
expect 商户推广
quit
)";

class SimShopProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(SimProcess::executable()))
            GTEST_FAIL() << SimProcess::executable() << " is not built";
    }
    TestDataFolder data;
};

TEST_F(SimShopProfileTest, EditAndSaveWithThePayPasswordThenStatisticsAndPromotion) {
    auto script = data.path() / "shop.txt";
    std::ofstream(script) << kScript;
    auto run = SimProcess::run({"--headless", "--script", script.string(), "--data-dir", data.path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    for (const auto& line : run.lines()) EXPECT_EQ(line.rfind("ok", 0), 0u) << line;
    EXPECT_NE(run.out.find("Morvela旗舰店"), std::string::npos) << run.out;

    // The back end took the new values, and the shop's map point followed the new name.
    Database db((data.path() / "demo-backend.sqlite").string());
    auto lock = db.lock();
    auto shop = db.prepare("SELECT shopname, goldsalesman, qrcode FROM shops WHERE phone = '13800000000'");
    ASSERT_TRUE(shop.step());
    EXPECT_EQ(shop.text(0), "Morvela旗舰店");
    EXPECT_EQ(shop.text(1), "张金");
    auto point = db.prepare("SELECT fields FROM poi WHERE shop_code = ?");
    point.bind(1, shop.text(2));
    ASSERT_TRUE(point.step());
    EXPECT_EQ(base::Json::parse(point.text(0)).value("title", ""), "Morvela旗舰店");
}

}  // namespace
