/*
 * Tests the money parser and the shop wallet endpoints against the demo shop's seeded records,
 * which leave the balance at kSeedBalance. SetUp logs in once and keeps the token. balance(),
 * list(), order() and withdraw() post forms that carry this token, and order() and withdraw() sign
 * their fields with the merchant's phone number; charge() posts to the payment routes and keeps
 * the HTTP status in lastStatus. The tests cover refusals of unknown tokens, the record lists and
 * their paging, recharge orders paid through charges and confirmations, unique record numbers,
 * amount checks, and pay-password checks with their pacing.
 */
#include "BackendFixture.h"

#include "backend/Database.h"
#include "backend/Money.h"
#include "backend/WalletStore.h"

#include <set>
#include <string>

namespace {

// The reply every token-checked endpoint here gives for an unknown token.
const std::string kExpired = "登录失效,请重新登录!";
// What the demo shop's seeded records leave on its balance.
const std::string kSeedBalance = "620.20";

}  // namespace

class WalletEndpointsTest : public BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        token = demoToken();
    }

    // Yields "?" when the reply has no shopbalance, so a refused request fails the comparison
    // instead of throwing.
    std::string balance() { return post("/api/ShopBalance", {{"token", token}})["msg"].value("shopbalance", "?"); }

    // start and end are 1-based and inclusive: 2 and 3 return two rows.
    base::Json list(const std::string& path, int start, int end) {
        return post(path, {{"token", token}, {"startIndex", std::to_string(start)}, {"endIndex", std::to_string(end)}});
    }

    base::Json order(const std::string& amount) {
        // The amount is sent as yuan text, and the order reply carries it in fen, for example
        // 100.05 becomes 10005.
        return post("/api/KXShopOrderinfo", signedFields({{"amount", amount}, {"token", token}}, DemoSeed::kPhone));
    }

    // Returns null when no reply arrived, which leaves lastStatus from the previous call.
    base::Json charge(const std::string& orderNo, long long amount, const std::string& channel = "wx") {
        auto res = client->Post("/Charges/Charges", httplib::Params{{"amount", std::to_string(amount)},
                                                                    {"channel", channel},
                                                                    {"order_no", orderNo}});
        if (!res) return nullptr;
        lastStatus = res->status;
        return base::Json::parse(res->body, nullptr, false);
    }

    // With bank set, posts to the bank-card route with an account name, a bank and a card number;
    // otherwise posts to the other route with an account name and a phone number as the relevance
    // number.
    base::Json withdraw(const std::string& amount, const std::string& payPassword, bool bank = true) {
        if (bank)
            return post("/api/KxShopWithdrawOrders",
                        signedFields({{"bankname", "王晓明"},
                                      {"openbank", "工商银行"},
                                      {"paypass", encrypt(payPassword)},
                                      {"swmoney", amount},
                                      {"swrelevanceno", "6222020200112233445"},
                                      {"token", token}},
                                     DemoSeed::kPhone));
        return post("/api/KXShopWithdrawOrder", signedFields({{"alipayname", "王晓明"},
                                                              {"paypass", encrypt(payPassword)},
                                                              {"swmoney", amount},
                                                              {"swrelevanceno", "13800000000"},
                                                              {"token", token}},
                                                             DemoSeed::kPhone));
    }

    std::string token;
};

TEST(MoneyTest, ParsesAndWritesWholeCents) {
    // Only digits with at most one point and at most two decimals parse. Leading zeros and a bare
    // fraction such as .5 are accepted, while a sign, a space, an exponent, a second point, a
    // third decimal or a value too large are refused.
    struct Case {
        const char* text;
        std::optional<int64_t> cents;
    } cases[] = {{"12", 1200},       {"12.5", 1250},  {"012.50", 1250}, {"0.01", 1}, {"10000.99", 1000099},
                 {".5", 50},         {"0", 0},        {"", std::nullopt}, {".", std::nullopt},
                 {"1.999", std::nullopt}, {"-5", std::nullopt}, {" 5", std::nullopt}, {"1e3", std::nullopt},
                 {"1.2.3", std::nullopt}, {"99999999999999999999", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(Money::parseCents(c.text), c.cents) << c.text;
    EXPECT_EQ(Money::text(1250), "12.50");
    EXPECT_EQ(Money::text(5), "0.05");
    // The sign goes before the whole part, so -5 cents becomes -0.05.
    EXPECT_EQ(Money::text(-5), "-0.05");
    // 123456789012 cents splits into 1234567890 yuan and 12 fen.
    EXPECT_EQ(Money::text(123456789012), "1234567890.12");
}

TEST_F(WalletEndpointsTest, BalanceAndListsNeedAToken) {
    EXPECT_EQ(balance(), kSeedBalance);
    // Each route gets an unknown token plus paging fields, and must answer exactly retvalue -1
    // with kExpired and nothing more.
    for (const char* path : {"/api/ShopBalance", "/api/KXShopAccountDetail", "/api/KXShopRecharge",
                             "/api/KXShopCheckPayPass", "/api/KXShopOrderinfo", "/api/KxShopWithdrawOrders"}) {
        auto answer = post(path, {{"token", "nope"}, {"startIndex", "1"}, {"endIndex", "20"}});
        EXPECT_EQ(answer, (base::Json{{"retvalue", -1}, {"msg", kExpired}})) << path;
    }
}

TEST_F(WalletEndpointsTest, EachListHasItsKindsFieldsAndPages) {
    struct Case {
        const char* path;
        size_t rows;
        const char* amountKey;
    } cases[] = {
        {"/api/KXShopAccountDetail", 12, "currentmoney"},  // the unpaid recharge moved nothing
        {"/api/KXShopServiceCharge", 3, "sscmoney"},
        {"/api/KXShopReward", 3, "sroney"},
        {"/api/KXShopWithdraw", 4, "swmoney"},
        {"/api/KXShopRecharge", 3, "truemoney"},
    };
    // Every row must carry its amount as text and a 19-character createtime in the form 2027-01-15
    // 15:00:00, and a window starting at row 21 lies past every list's rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto answer = list(c.path, 1, 20);
        ASSERT_EQ(answer["retvalue"], 0) << answer.dump();
        ASSERT_EQ(answer["msg"].size(), c.rows);
        for (const auto& row : answer["msg"]) {
            EXPECT_TRUE(row[c.amountKey].is_string()) << row.dump();
            EXPECT_EQ(row["createtime"].get<std::string>().size(), 19u);
        }
        // Newest first.
        EXPECT_GE(answer["msg"][0]["createtime"].get<std::string>(), answer["msg"][1]["createtime"].get<std::string>());
        EXPECT_EQ(list(c.path, 21, 40), (base::Json{{"retvalue", -1}, {"msg", "无此数据!!"}}));
    }
    auto all = list("/api/KXShopAccountDetail", 1, 20)["msg"];
    // The seed holds account rows of all four sadtype values, withdrawals in all four swstate
    // values, and recharges both unpaid (0) and paid (1).
    std::set<int> kinds;
    for (const auto& row : all) kinds.insert(row["sadtype"].get<int>());
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4}));
    std::set<int> states;
    auto withdrawals = list("/api/KXShopWithdraw", 1, 20)["msg"];
    for (const auto& row : withdrawals) states.insert(row["swstate"].get<int>());
    EXPECT_EQ(states, (std::set<int>{1, 2, 3, 4}));
    std::set<int> recharge;
    auto recharges = list("/api/KXShopRecharge", 1, 20)["msg"];
    for (const auto& row : recharges) recharge.insert(row["srstate"].get<int>());
    EXPECT_EQ(recharge, (std::set<int>{0, 1}));
    auto second = list("/api/KXShopAccountDetail", 2, 3)["msg"];
    ASSERT_EQ(second.size(), 2u);
    // The window from 2 to 3 starts at the second row of the window from 1 to 20, so a list is
    // offset by startIndex minus 1.
    EXPECT_EQ(second[0], all[1]);
}

TEST_F(WalletEndpointsTest, ARechargeIsCreditedOnceWhenThePaymentAppConfirmsIt) {
    auto made = order("100.05");
    ASSERT_EQ(made["retvalue"], 0) << made.dump();
    std::string orderNo = made["msg"]["order_no"];
    EXPECT_EQ(made["msg"]["amount"], 10005);  // fen
    EXPECT_EQ(list("/api/KXShopRecharge", 1, 1)["msg"][0]["srstate"], 0);

    // Each bad charge gets its own message: an amount one fen short, an unaccepted channel, and an
    // unknown order number, the last one with status 400.
    EXPECT_EQ(charge(orderNo, 10004)["error"]["message"], "amount does not match the order");
    EXPECT_EQ(charge(orderNo, 10005, "paypal")["error"]["message"], "unsupported channel");
    EXPECT_EQ(charge("CZ0", 10005)["error"]["message"], "no such order");
    EXPECT_EQ(lastStatus, 400);
    auto ch = charge(orderNo, 10005);
    ASSERT_EQ(ch["object"], "charge") << ch.dump();
    EXPECT_EQ(ch["order_no"], orderNo);
    EXPECT_EQ(ch["channel"], "wx");
    EXPECT_EQ(balance(), kSeedBalance);  // a charge alone pays nothing

    // Confirming the same charge id twice answers 200 both times but credits once: 620.20 + 100.05
    // = 720.25.
    for (int i = 0; i < 2; ++i) {
        auto confirmed = client->Post("/Charges/Confirm", httplib::Params{{"id", ch["id"].get<std::string>()}});
        ASSERT_TRUE(confirmed);
        EXPECT_EQ(confirmed->status, 200);  // the same payment told twice
    }
    EXPECT_EQ(balance(), "720.25");
    auto row = list("/api/KXShopRecharge", 1, 1)["msg"][0];
    EXPECT_EQ(row["srstate"], 1);
    EXPECT_EQ(row["truemoney"], "100.05");
    // A paid order takes no new charge, and an unknown charge id confirms with 404.
    EXPECT_EQ(charge(orderNo, 10005)["error"]["message"], "order already paid");
    EXPECT_EQ(client->Post("/Charges/Confirm", httplib::Params{{"id", "ch_guess"}})->status, 404);
}

// One payment is one credit, and a payment that credited nothing is not reported as one.
TEST_F(WalletEndpointsTest, AnOrderHasOnePendingChargeAndASecondPaymentIsNotReportedAsCredited) {
    std::string orderNo = order("10")["msg"]["order_no"];
    auto first = charge(orderNo, 1000, "alipay");
    ASSERT_EQ(first["object"], "charge") << first.dump();
    // Repeating the same channel returns the existing pending charge's id, while a different
    // channel is refused.
    EXPECT_EQ(charge(orderNo, 1000, "alipay")["id"], first["id"]);
    EXPECT_EQ(charge(orderNo, 1000, "wx")["error"]["message"], "order has a pending charge");
    EXPECT_EQ(lastStatus, 400);

    // A second charge of the order, as a file from before this rule may hold.
    {
        auto& db = backend->database();
        auto lock = db.lock();
        // Copies the first charge's row under a new id with the wx channel and paid 0, while the
        // database's lock is held for the insert.
        db.prepare("INSERT INTO charges (id, record_id, channel, cents, paid, created) "
                   "SELECT 'ch_second', record_id, 'wx', cents, 0, created FROM charges WHERE id = ?")
            .bindAll(first["id"].get<std::string>())
            .run();
    }
    auto confirm = [&](const std::string& id) { return client->Post("/Charges/Confirm", httplib::Params{{"id", id}}); };
    ASSERT_EQ(confirm(first["id"])->status, 200);
    // The first confirmation credits 10.00: 620.20 + 10.00 = 630.20.
    EXPECT_EQ(balance(), "630.20");
    auto twice = confirm("ch_second");
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->status, 409);
    // The second charge of the paid order answers 409 with its own message, and the balance stays
    // at 630.20.
    EXPECT_EQ(base::Json::parse(twice->body)["error"]["message"], "order already paid, this charge was not credited");
    EXPECT_EQ(balance(), "630.20");

    // Listed with the channel it was paid through.
    auto row = list("/api/KXShopRecharge", 1, 1)["msg"][0];
    EXPECT_EQ(row["srstate"], 1);
    // The row shows alipay, the channel of the confirmed charge, not the wx of the copied one.
    EXPECT_EQ(row["srtyp"], "alipay");
    EXPECT_EQ(row["srTypeName"], "支付宝");
}

// Numbers are unique over every shop's records: one already taken is drawn again, not refused
// by the table's constraint as a server error.
TEST_F(WalletEndpointsTest, ARecordNumberAlreadyTakenIsDrawnAgain) {
    // The first add takes the first draw. The second add draws the same digits twice more before
    // the fourth draw differs, so all four draws are used.
    const std::vector<std::string> draws{"12345678", "12345678", "12345678", "87654321"};
    size_t next = 0;
    auto digits = [&] { return draws.at(next++); };
    WalletStore::Record record;
    record.kind = WalletStore::kWithdrawal;
    auto& db = backend->database();
    auto first = WalletStore::add(db, 1, record, now, TimeZone::local(), digits);
    auto second = WalletStore::add(db, 1, record, now, TimeZone::local(), digits);
    EXPECT_EQ(next, draws.size());
    auto firstSn = WalletStore::sn(db, first), secondSn = WalletStore::sn(db, second);
    // 18 characters: a 10-character prefix shared by both records, followed by the 8 drawn digits.
    EXPECT_EQ(firstSn.size(), 18u);
    EXPECT_EQ(firstSn.substr(0, 10), secondSn.substr(0, 10));
    EXPECT_EQ(firstSn.substr(10), "12345678");
    EXPECT_EQ(secondSn.substr(10), "87654321");
}

TEST_F(WalletEndpointsTest, RechargeOrdersAreSignedAndBounded) {
    // Signed with a number other than the merchant's phone, the order is refused with the
    // signature message.
    auto forged = signedFields({{"amount", "100"}, {"token", token}}, "13900000000");
    EXPECT_EQ(post("/api/KXShopOrderinfo", forged)["msg"], "签名错误");
    // Orders below 1 yuan, an empty amount included, get the minimum message and 10001 gets the
    // maximum message, while 10000.99 is still accepted as 1000099 fen.
    EXPECT_EQ(order("0.99")["msg"], "单次充值金额不小于1元");
    EXPECT_EQ(order("")["msg"], "单次充值金额不小于1元");
    EXPECT_EQ(order("10001")["msg"], "单次充值金额最高为10,000元");
    EXPECT_EQ(order("10000.99")["msg"]["amount"], 1000099);
}

// Text that is no plain amount of at most two decimals is refused as such, not as too small or zero.
TEST_F(WalletEndpointsTest, MalformedAmountsAreRefusedAsMalformed) {
    // These include a plus sign, a thousands comma, NaN, inf and hex, and all three routes must
    // give the identical malformed-amount reply, leaving the balance at the seed value.
    for (const char* amount : {"1.999", "1.2.3", "1e3", "abc", "-1", "+5", " 5", "1,000", "NaN", "inf", "0x10",
                               "99999999999999999999"}) {
        SCOPED_TRACE(amount);
        const base::Json malformed{{"retvalue", -1}, {"msg", "金额格式不正确"}};
        EXPECT_EQ(order(amount), malformed);
        EXPECT_EQ(withdraw(amount, DemoSeed::kPayPassword), malformed);
        EXPECT_EQ(withdraw(amount, DemoSeed::kPayPassword, false), malformed);
    }
    EXPECT_EQ(balance(), kSeedBalance);
}

TEST_F(WalletEndpointsTest, PayPasswordCheckTellsWhetherOneExists) {
    EXPECT_EQ(post("/api/KXShopCheckPayPass", {{"token", token}})["msg"]["message"], "存在支付密码");
    // A shop registered without a pay password.
    auto fields = signedFields({{"companyname", ""}, {"contactsname", "赵六"}, {"contactsphone", "13911112222"},
                                {"password", encrypt("111111")}, {"paypass", ""}, {"promoter", ""},
                                {"shopaddress", "上海"}, {"shopname", "新店"}, {"shopphone", "13911112222"}},
                               "13911112222");
    // Registration signs its fields with the new shop's own phone number, and the new shop's token
    // then reads the no-pay-password message and a 0.00 balance.
    ASSERT_EQ(post("/api/Add", fields)["retvalue"], 0);
    auto fresh = login("13911112222", "111111")["token"].get<std::string>();
    EXPECT_EQ(post("/api/KXShopCheckPayPass", {{"token", fresh}}), (base::Json{{"retvalue", 0},
                                                                               {"msg", {{"message", "不存在支付密码"}}}}));
    EXPECT_EQ(post("/api/ShopBalance", {{"token", fresh}})["msg"]["shopbalance"], "0.00");
}

TEST_F(WalletEndpointsTest, WithdrawalsCheckEverythingAndHoldTheAmount) {
    struct Case {
        const char* amount;
        const char* password;
        const char* message;
    } refused[] = {
        {"50", "111111", "支付密码错误"}, {"0", "654321", "金额不能为0"},     {"0.00", "654321", "金额不能为0"},
        {"", "654321", "主人,忘记填东西了"}, {"620.21", "654321", "余额不够"},
    };
    // In order: a wrong password, a zero amount written two ways, an empty amount, and one fen
    // over the 620.20 balance.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(withdraw(c.amount, c.password), (base::Json{{"retvalue", -1}, {"msg", c.message}}));
    }
    auto forged = signedFields({{"alipayname", "王"}, {"paypass", encrypt("654321")}, {"swmoney", "5"},
                                {"swrelevanceno", "13800000000"}, {"token", token}},
                               DemoSeed::kPhone);
    // swmoney is changed after signing, so the request is refused with the signature message even
    // though 600 would fit within the balance.
    forged.find("swmoney")->second = "600";
    EXPECT_EQ(post("/api/KXShopWithdrawOrder", forged)["msg"], "签名错误");
    EXPECT_EQ(balance(), kSeedBalance);

    ASSERT_EQ(withdraw("50", "654321")["retvalue"], 0);
    ASSERT_EQ(withdraw("0.10", "654321", false)["retvalue"], 0);
    // 620.20 - 50.00 - 0.10 = 570.10, so each withdrawal is taken off the balance as soon as it is
    // requested, while the row stays in state 1.
    EXPECT_EQ(balance(), "570.10");
    auto rows = list("/api/KXShopWithdraw", 1, 2)["msg"];
    EXPECT_EQ(rows[0]["swmoney"], "0.10");
    // Newest first: the 0.10 non-bank withdrawal comes before the 50.00 bank one.
    EXPECT_EQ(rows[1]["swmoney"], "50.00");
    EXPECT_EQ(rows[1]["swstate"], 1);
    EXPECT_EQ(rows[1]["remark"], "等待管理员审核");
    // One fen over the balance is refused, and exactly the balance brings it to 0.00.
    EXPECT_EQ(withdraw("570.11", "654321")["msg"], "余额不够");
    ASSERT_EQ(withdraw("570.10", "654321")["retvalue"], 0);
    EXPECT_EQ(balance(), "0.00");
}

// A stolen token must not be enough to try the six-digit pay password through: wrong guesses
// count per shop across the profile update and both withdrawals, paced like login passwords.
TEST_F(WalletEndpointsTest, PayPasswordGuessesArePacedPerShopAcrossItsThreeUses) {
    const std::string tooMany = "尝试次数过多,请稍后再试";
    auto updateProfile = [&](const std::string& shopToken, const std::string& payPassword) {
        return post("/api/KXShopUpdate",
                    signedFields({{"shopname", "店"}, {"cnumber", "01000000000"}, {"addr", "地址"}, {"cname", "赵六"},
                                  {"jpnumber", ""}, {"jpname", ""}, {"info", ""}, {"token", shopToken},
                                  {"paypass", encrypt(payPassword)}},
                                 config.profileSigningNumber));
    };
    // These five wrong guesses come through the profile update and both withdrawal routes, and
    // they add up to the block that follows.
    EXPECT_EQ(updateProfile(token, "111111")["msg"], "提现密码错误");
    EXPECT_EQ(withdraw("1", "111111")["msg"], "支付密码错误");
    EXPECT_EQ(withdraw("1", "111111", false)["msg"], "支付密码错误");
    EXPECT_EQ(updateProfile(token, "111111")["msg"], "提现密码错误");
    EXPECT_EQ(withdraw("1", "111111")["msg"], "支付密码错误");
    // Blocked now: even the right password is turned away, on every path, without being checked.
    const base::Json blocked{{"retvalue", -1}, {"msg", tooMany}};
    EXPECT_EQ(updateProfile(token, DemoSeed::kPayPassword), blocked);
    EXPECT_EQ(withdraw("1", DemoSeed::kPayPassword), blocked);
    EXPECT_EQ(withdraw("1", DemoSeed::kPayPassword, false), blocked);
    EXPECT_EQ(balance(), kSeedBalance);

    // Another shop's pay password is its own business.
    auto fields = signedFields({{"companyname", ""}, {"contactsname", "赵六"}, {"contactsphone", "13911112222"},
                                {"password", encrypt("111111")}, {"paypass", encrypt("222222")}, {"promoter", ""},
                                {"shopaddress", "上海"}, {"shopname", "新店"}, {"shopphone", "13911112222"}},
                               "13911112222");
    ASSERT_EQ(post("/api/Add", fields)["retvalue"], 0);
    auto other = login("13911112222", "111111")["token"].get<std::string>();
    // The other shop's right password succeeds on its first try while the demo shop is blocked.
    EXPECT_EQ(updateProfile(other, "222222")["msg"], "修改资料成功");

    // Traced on the fixture clock: after 31 seconds a guess is checked again and is wrong, which
    // starts a 60-second pause. At 31 seconds into that pause the right password is still blocked,
    // and at 61 seconds it succeeds.
    now = now + 31;
    EXPECT_EQ(withdraw("1", "111111")["msg"], "支付密码错误");
    now = now + 31;  // the pause doubled to a minute
    EXPECT_EQ(withdraw("1", DemoSeed::kPayPassword), blocked);
    now = now + 30;
    EXPECT_EQ(withdraw("1", DemoSeed::kPayPassword)["retvalue"], 0);
    // A success forgets the wrong guesses.
    for (int i = 0; i < 4; ++i) updateProfile(token, "111111");
    EXPECT_EQ(updateProfile(token, DemoSeed::kPayPassword)["msg"], "修改资料成功");
}
