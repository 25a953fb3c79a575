/*
 * Tests scanning a card code through UpdateOrder with oid 0, so the back end must find the order
 * by its card alone. The helpers read orders and cards straight from the database under its lock.
 * This lets a test pick a seeded order in a given state and check afterwards that refused scans
 * left every state unchanged.
 */
#include "BackendFixture.h"

#include "backend/CardScan.h"
#include "backend/Database.h"
#include "backend/SqlStatement.h"

class CardScanTest : public BackendFixture {
protected:
    // The target state defaults to 3, the verify step.
    base::Json scan(const std::string& token, const std::string& code, const std::string& state = "3") {
        return post("/api/UpdateOrder",
                    {{"oid", "0"}, {"token", token}, {"ostate", state}, {"qrcode", code}, {"os", "shop"}});
    }

    struct Order {
        int64_t id = 0;
        std::string code;
    };
    // The demo shop's first order in a state, with its card.
    Order orderIn(int64_t state) {
        auto& db = backend->database();
        auto lock = db.lock();
        auto st = db.prepare("SELECT orders.id, cards.code FROM orders JOIN cards ON cards.order_id = orders.id "
                             "WHERE orders.orderstate = ? ORDER BY orders.id LIMIT 1");
        st.bindAll(state);
        EXPECT_TRUE(st.step()) << "no order in state " << state;
        return {st.integer(0), st.text(1)};
    }

    int64_t stateOf(int64_t id) {
        auto& db = backend->database();
        auto lock = db.lock();
        auto st = db.prepare("SELECT orderstate FROM orders WHERE id = ?");
        st.bindAll(id);
        // A missing row gives -1, which differs from every real state.
        return st.step() ? st.integer(0) : -1;
    }
};

TEST_F(CardScanTest, EverySeededOrderHasACardNamedAfterItsNumber) {
    auto& db = backend->database();
    auto lock = db.lock();
    // Each comparison yields 1 or 0, so the SUM counts the cards whose code is the prefix joined
    // to the order number. Checking that the join yields as many rows as there are orders, and
    // that every row matches, ties cards to order numbers.
    auto st = db.prepare("SELECT COUNT(*), SUM(cards.code = ? || orders.osn) FROM orders "
                         "JOIN cards ON cards.order_id = orders.id");
    st.bindAll(std::string(CardScan::kCodePrefix));
    ASSERT_TRUE(st.step());
    auto total = db.prepare("SELECT COUNT(*) FROM orders");
    ASSERT_TRUE(total.step());
    EXPECT_GT(st.integer(0), 0);
    EXPECT_EQ(st.integer(0), total.integer(0));
    EXPECT_EQ(st.integer(1), st.integer(0));
}

TEST_F(CardScanTest, AWaitingOrdersCardVerifiesItOnce) {
    auto token = demoToken();
    // A state 2 order is accepted and waits for its card. A good scan moves it to 3 and answers
    // with the order id as a string.
    auto order = orderIn(2);
    auto answer = scan(token, order.code);
    EXPECT_EQ(answer["retvalue"], 0) << answer.dump();
    EXPECT_EQ(answer["msg"], std::to_string(order.id));
    EXPECT_EQ(stateOf(order.id), 3);

    // The second scan of the same card is refused because the order is already in state 3.
    answer = scan(token, order.code);
    EXPECT_EQ(answer["retvalue"], -1);
    EXPECT_EQ(answer["msg"], "该贵宾卡的订单已核对过了");
}

TEST_F(CardScanTest, RefusedScansChangeNothing) {
    auto token = demoToken();
    auto waiting = orderIn(2);
    auto fresh = orderIn(1);
    // Another shop's order with a card of its own.
    int64_t foreign = 0;
    {
        auto& db = backend->database();
        auto lock = db.lock();
        // A shop, an order in state 2 and its card are inserted directly, so that only ownership
        // differs from a valid scan.
        db.prepare("INSERT INTO shops (phone, password_hash) VALUES ('13900000001', 'x')").run();
        int64_t shop = db.lastInsertId();
        db.prepare("INSERT INTO orders (shop_id, osn, orderstate, created) VALUES (?, 'OTHER-1', 2, 0)").bindAll(shop).run();
        foreign = db.lastInsertId();
        db.prepare("INSERT INTO cards (code, order_id) VALUES ('OTHER-CARD', ?)").bindAll(foreign).run();
    }
    struct Case {
        const char* what;
        std::string token, code, state, message;
    };
    // Each case changes one input of a valid scan. The last one puts SQL syntax into the code and
    // must match no card, like any unknown code.
    const Case cases[] = {
        {"unknown card", token, "NO-SUCH-CARD", "3", "无效的贵宾卡,请核对后再扫"},
        {"another shop's card", token, "OTHER-CARD", "3", "该贵宾卡不是本店的订单"},
        {"order not yet accepted", token, fresh.code, "3", "该订单尚未接单,不能核对"},
        {"another target state", token, waiting.code, "4", "不支持的订单操作"},
        {"expired login", "bad-token", waiting.code, "3", "登录失效,请重新登录!"},
        {"SQL in the code", token, "' OR 1=1 --", "3", "无效的贵宾卡,请核对后再扫"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto answer = scan(c.token, c.code, c.state);
        EXPECT_EQ(answer["retvalue"], -1) << answer.dump();
        EXPECT_EQ(answer["msg"], c.message);
    }
    // Every refusal must leave all three orders in the states they started in.
    EXPECT_EQ(stateOf(waiting.id), 2);
    EXPECT_EQ(stateOf(fresh.id), 1);
    EXPECT_EQ(stateOf(foreign), 2);
}
