/*
 * Tests the shop's order lists, order detail and order accept against the demo seed. The list
 * helper posts to the state-filtered endpoint when a state is given and to the plain one
 * otherwise. Both take an inclusive 1-based window and an optional day. A second shop, registered
 * through Add and logged in, gives a token for checking that detail and update reach only the
 * token's own orders.
 */
#include "BackendFixture.h"

#include <set>

class OrderEndpointsTest : public BackendFixture {
protected:
    // An empty day means no day filter, and state 0 means no state filter, which selects the
    // unfiltered endpoint.
    base::Json list(const std::string& token, int start, int end, const std::string& day = "", int state = 0) {
        httplib::Params fields{{"token", token},
                               {"startIndex", std::to_string(start)},
                               {"endIndex", std::to_string(end)},
                               {"besttime", day}};
        if (state) fields.emplace("orderstate", std::to_string(state));
        return post(state ? "/api/KXOrderstateo" : "/api/KXOrder", fields);
    }

    // A second shop, signed in: its token.
    std::string otherShopToken() {
        // Registers through Add with its sign, then logs in with the same password, so the token
        // belongs to a shop with no orders of its own.
        const std::string phone = "13700000001";
        auto added = post("/api/Add", signedFields({{"companyname", "别家"},
                                                    {"contactsname", "赵六"},
                                                    {"contactsphone", phone},
                                                    {"password", encrypt("111111")},
                                                    {"paypass", ""},
                                                    {"promoter", ""},
                                                    {"shopaddress", "别处"},
                                                    {"shopname", "别家店"},
                                                    {"shopphone", "13700000002"}},
                                                   phone));
        EXPECT_EQ(added.value("retvalue", -1), 0) << added.dump();
        return login(phone, "111111").value("token", "");
    }

    // Gives an empty string when msg is missing or is a list of rows, so a refusal message can be
    // compared without a type error.
    static std::string msgText(const base::Json& answer) {
        return answer.contains("msg") && answer["msg"].is_string() ? answer["msg"].get<std::string>() : "";
    }
};

TEST_F(OrderEndpointsTest, TheDemoShopHasTwoWeeksOfOrdersInEveryStateByWindow) {
    auto token = demoToken();
    std::vector<base::Json> all;
    // Walks windows of twenty (1-20, 21-40 and so on) until the first refusal, which must be the
    // no-data message and not some other error.
    for (int start = 1;; start += 20) {
        auto answer = list(token, start, start + 19);
        if (answer["retvalue"] != 0) {
            EXPECT_EQ(msgText(answer), "无此数据!!");
            break;
        }
        ASSERT_LE(answer["msg"].size(), 20u);
        for (auto& row : answer["msg"]) all.push_back(row);
    }
    // The seed must give at least sixty orders, spread over states 1 to 5 and ten or more days,
    // with a name over 60 bytes and at least one coupon.
    ASSERT_GE(all.size(), 60u);
    std::set<int> states;
    std::set<std::string> days;
    bool longName = false, coupon = false;
    for (auto& row : all) {
        states.insert(row["orderstate"].get<int>());
        // The first ten characters of createtime are its date, compared as text, and the day
        // filter takes the same form.
        days.insert(row["createtime"].get<std::string>().substr(0, 10));
        longName = longName || row["name"].get<std::string>().size() > 60;
        coupon = coupon || row["couponmoney"].get<int>() > 0;
        EXPECT_FALSE(row.contains("mobile"));  // the lists carry no customer
    }
    EXPECT_EQ(states, (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_GE(days.size(), 10u);
    EXPECT_TRUE(longName);
    EXPECT_TRUE(coupon);
    // Newest first.
    EXPECT_GE(all.front()["createtime"].get<std::string>(), all.back()["createtime"].get<std::string>());

    // Pictures are served under the back-office address.
    auto picture = client->Get(("/" + all.front()["showimg"].get<std::string>()).c_str());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);

    // One state, one day.
    for (int state = 1; state <= 5; ++state) {
        // Every row from a state-filtered list must be in that state.
        auto answer = list(token, 1, 100, "", state);
        ASSERT_EQ(answer["retvalue"], 0) << state;
        for (auto& row : answer["msg"]) EXPECT_EQ(row["orderstate"], state);
    }
    // The newest order's day must return only orders of that day, and a day with no orders gives
    // the no-data refusal instead of an empty list.
    std::string day = all.front()["createtime"].get<std::string>().substr(0, 10);
    auto oneDay = list(token, 1, 100, day);
    ASSERT_EQ(oneDay["retvalue"], 0);
    for (auto& row : oneDay["msg"]) EXPECT_EQ(row["createtime"].get<std::string>().substr(0, 10), day);
    EXPECT_EQ(list(token, 1, 20, "1999-01-01")["msg"], "无此数据!!");
}

TEST_F(OrderEndpointsTest, RefusalsOfTheLists) {
    auto token = demoToken();
    struct Case {
        const char* name;
        base::Json answer;
        std::string msg;
    } cases[] = {
        {"no token", list("", 1, 20), "登录失效,请重新登录!"},
        {"unknown token", list("nope", 1, 20), "登录失效,请重新登录!"},
        {"state 6", list(token, 1, 20, "", 6), "订单状态错误"},
        {"a day that is no day", list(token, 1, 20, "2026-1-1' OR 1=1"), "日期格式错误"},
        {"window backwards", list(token, 20, 1), "分页参数错误"},
    };
    // Every answer was fetched when the array was built, and the loop only compares each one with
    // its expected refusal.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.answer["retvalue"], -1);
        EXPECT_EQ(msgText(c.answer), c.msg);
    }
}

TEST_F(OrderEndpointsTest, DetailAndAcceptBelongToTheTokensShop) {
    auto token = demoToken();
    // The first state 1 order, one still waiting, provides the id for the detail and accept
    // checks.
    auto waiting = list(token, 1, 1, "", 1)["msg"][0];
    std::string oid = waiting["oid"];

    auto detail = post("/api/OrderId", {{"oid", oid}, {"token", token}});
    ASSERT_EQ(detail["retvalue"], 0) << detail.dump();
    ASSERT_EQ(detail["msg"].size(), 1u);
    EXPECT_EQ(detail["msg"][0]["osn"], waiting["osn"]);
    // Unlike the lists, the detail carries the customer's phone and name.
    EXPECT_FALSE(detail["msg"][0]["mobile"].get<std::string>().empty());
    EXPECT_FALSE(detail["msg"][0]["consignee"].get<std::string>().empty());

    // For another shop's token the order reads as nonexistent, with the same message as an unknown
    // id.
    auto other = otherShopToken();
    EXPECT_EQ(msgText(post("/api/OrderId", {{"oid", oid}, {"token", other}})), "订单不存在");
    auto update = [&](const std::string& t, const std::string& state) {
        return post("/api/UpdateOrder", {{"oid", oid}, {"token", t}, {"ostate", state}, {"qrcode", ""}, {"os", "shop"}});
    };
    EXPECT_EQ(msgText(update(other, "2")), "订单不存在");
    EXPECT_EQ(msgText(update("nope", "2")), "登录失效,请重新登录!");
    // Moving the waiting order to 4 is refused as an unsupported operation, and the accept that
    // follows still succeeds.
    EXPECT_EQ(msgText(update(token, "4")), "不支持的订单操作");

    // Accepting moves the order to state 2, and a repeat is refused because the order is no longer
    // waiting.
    auto accepted = update(token, "2");
    EXPECT_EQ(accepted["retvalue"], 0) << accepted.dump();
    EXPECT_EQ(post("/api/OrderId", {{"oid", oid}, {"token", token}})["msg"][0]["orderstate"], 2);
    // Only a waiting order is accepted.
    EXPECT_EQ(msgText(update(token, "2")), "该订单已处理");
    // An id that is not a number gets the same nonexistent-order answer.
    EXPECT_EQ(msgText(post("/api/OrderId", {{"oid", "abc"}, {"token", token}})), "订单不存在");
}
