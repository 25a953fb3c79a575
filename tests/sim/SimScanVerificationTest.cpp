/*
 * Runs the built simulator headless against a real back end started on a fresh SQLite file in a
 * temporary folder. The test picks the demo shop's first order in orderstate 2 that has a card and
 * writes that card's code as a QR picture. The script signs in, opens the scanner and shows the
 * picture to the camera. The test then checks the exit code, the vibrate and system-sound lines on
 * stdout, that the order's row moved to state 3, and that the no-picture notice appears exactly
 * once. orderState reads the row straight from the database under its lock.
 */
#include "tests/sim/SimProcess.h"

#include "backend/Backend.h"
#include "backend/Database.h"
#include "backend/DemoImages.h"
#include "backend/SqlStatement.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

// The demo shop signs in, opens 订单核对 and holds a customer's card of a waiting order in
// front of the camera: the order is verified and its detail shows it in the shop.
const std::string scanScript = std::string(SimProcess::kDemoSignIn) + R"(tap 订单核对
expect 扫一扫
tap 扫一扫
expect 识别贵宾卡
wait 0.5
camera {card}
idle
expect 订单详情
expect {osn}
expect 体验中
quit
)";

// Takes the database lock for the query and returns the order's orderstate, or -1 when no row has
// that id.
int64_t orderState(Database& db, int64_t id) {
    auto lock = db.lock();
    auto st = db.prepare("SELECT orderstate FROM orders WHERE id = ?");
    st.bindAll(id);
    return st.step() ? st.integer(0) : -1;
}

TEST(SimScanVerificationTest, ACardOfAWaitingOrderVerifiesItAndItsDetailShowsItInTheShop) {
    if (!std::filesystem::exists(SimProcess::executable())) GTEST_FAIL() << SimProcess::executable() << " is not built";
    TestDataFolder data;
    Backend backend;
    ASSERT_TRUE(backend.start((data.path() / "backend.sqlite").string())) << backend.error();

    int64_t orderId = 0;
    std::string osn, code;
    {
        auto& db = backend.database();
        auto lock = db.lock();
        auto st = db.prepare("SELECT orders.id, orders.osn, cards.code FROM orders JOIN cards ON cards.order_id = orders.id "
                             "JOIN shops ON shops.id = orders.shop_id WHERE shops.phone = '13800000000' "
                             "AND orders.orderstate = 2 ORDER BY orders.id LIMIT 1");
        ASSERT_TRUE(st.step()) << "the demo shop has a waiting order with a card";
        orderId = st.integer(0);
        osn = st.text(1);
        code = st.text(2);
    }
    auto card = data.path() / "card.png";
    std::ofstream(card, std::ios::binary) << DemoImages::qrCodesPng({code});

    std::string script = scanScript;
    // The lengths 6 and 5 are those of "{card}" and "{osn}", and each appears once in scanScript.
    // A missing placeholder gives npos, and replace then throws std::out_of_range.
    script.replace(script.find("{card}"), 6, card.string());
    script.replace(script.find("{osn}"), 5, osn);
    auto scriptFile = data.path() / "scan.txt";
    std::ofstream(scriptFile) << script;
    // No --camera is passed, so the picture comes only from the script's camera line, which is why
    // the notice checked below is expected.
    auto run = SimProcess::run({"--headless", "--script", scriptFile.string(), "--data-dir",
                                (data.path() / "phone").string(), "--backend", backend.baseURL()});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("audio: vibrate"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("audio: system sound 1109"), std::string::npos) << run.out;
    // Read from the back end's own database, not from the simulator's output.
    EXPECT_EQ(orderState(backend.database(), orderId), 3);
    // Started without --camera, the simulator says once where the scanner's picture comes from.
    auto lines = run.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "camera: no picture yet; start with --camera FILE or type camera FILE"), 1)
        << run.out;
}

}  // namespace
