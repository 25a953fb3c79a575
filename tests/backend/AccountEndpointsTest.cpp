/*
 * Exercises the backend's account endpoints over HTTP through BackendFixture. It covers login and
 * its token, token revocation and expiry, and password and pay-password resets by SMS code. It
 * also covers the pacing of guesses and of code sends, answer timing for unknown numbers, and
 * registration checks. Most forms go through signedFields keyed by a phone number, and passwords
 * through encrypt. Time-based rules are driven by moving the fixture's now clock forward, never by
 * sleeping. Write failures are injected with writesFail and lifted with writesHeal.
 */
#include "BackendFixture.h"

#include "backend/ShopStore.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// The answer a token-carrying request gets once its token is revoked, out of date or ended by a
// password reset.
const std::string kExpired = "登录失效,请重新登录!";

}  // namespace

class AccountEndpointsTest : public BackendFixture {
protected:
    // The form is signed with the key of the number it asks a code for.
    base::Json sendSms(const std::string& phone) { return post("/api/SendSMS", signedFields({{"phone", phone}}, phone)); }

    // Serves both the login-password and the pay-password reset paths; shopId defaults to "0", and
    // only the pay-password test varies it.
    base::Json reset(const std::string& path, const std::string& phone, const std::string& code,
                     const std::string& password, const std::string& shopId = "0") {
        return post(path, signedFields({{"phone", phone}, {"random", code}, {"password", encrypt(password)},
                                        {"shopid", shopId}},
                                       phone));
    }

    // `changed` replaces fields of the usual form.
    base::Json registerShop(const std::string& phone, const std::string& password,
                            const std::map<std::string, std::string>& changed = {}) {
        // A complete registration form; the shop name's '&' checks that form encoding brings it
        // back unchanged at login.
        std::map<std::string, std::string> fields{{"companyname", ""},
                                                  {"contactsname", "赵六"},
                                                  {"contactsphone", phone},
                                                  {"password", encrypt(password)},
                                                  {"paypass", ""},
                                                  {"promoter", ""},
                                                  {"shopaddress", "上海市黄浦区南京东路1号"},
                                                  {"shopname", "新店 & 小吃"},
                                                  {"shopphone", "13911112222"}};
        // Entries in changed replace the usual value or add a field.
        for (const auto& [name, value] : changed) fields[name] = value;
        return post("/api/Add", signedFields(fields, phone));
    }
};

TEST_F(AccountEndpointsTest, LoginAnswersTokenAndShopFields) {
    auto answer = login(DemoSeed::kPhone, DemoSeed::kPassword);
    ASSERT_EQ(answer["retvalue"], 0) << answer.dump();
    // A 32-character token, and a fresh one on each login.
    EXPECT_EQ(answer["token"].get<std::string>().size(), 32u);
    const auto& msg = answer["msg"];
    EXPECT_EQ(msg["shopid"], 1);
    EXPECT_EQ(msg["qrcode"], DemoSeed::kShopCode);
    EXPECT_EQ(msg["shopname"], DemoSeed::kShopName);
    EXPECT_EQ(msg["picture"], DemoSeed::kPicture);
    EXPECT_DOUBLE_EQ(msg["latitude"].get<double>(), DemoSeed::kLatitude);
    for (const char* key : {"shopphone", "goldsalesman", "goldsalesmanphone", "shopbio", "shopaddress",
                            "contactsname", "longitude"})
        EXPECT_TRUE(msg.contains(key)) << key;
    EXPECT_NE(login(DemoSeed::kPhone, DemoSeed::kPassword)["token"], answer["token"]);
}

TEST_F(AccountEndpointsTest, RefusedLogins) {
    auto goodPassword = encrypt(DemoSeed::kPassword);
    struct Case {
        const char* what;
        httplib::Params fields;
    };
    auto forged = signedFields({{"account", DemoSeed::kPhone}, {"password", goodPassword}}, DemoSeed::kPhone);
    // Flipping the lowest bit of the sign's first character makes it differ from the valid sign by
    // one character.
    forged.find("sign")->second[0] ^= 1;
    const Case cases[] = {
        {"wrong sign", forged},
        {"sign made with another number's key",
         signedFields({{"account", DemoSeed::kPhone}, {"password", goodPassword}}, "13800000001")},
        {"no sign", {{"account", DemoSeed::kPhone}, {"password", goodPassword}}},
        {"wrong password", signedFields({{"account", DemoSeed::kPhone}, {"password", encrypt("654321")}},
                                        DemoSeed::kPhone)},
        {"password not enciphered", signedFields({{"account", DemoSeed::kPhone}, {"password", "123456"}},
                                                 DemoSeed::kPhone)},
        {"unknown number", signedFields({{"account", "13700000000"}, {"password", goodPassword}}, "13700000000")},
    };
    // Every refusal is -1 with a non-empty message and no token, whether the sign, the password or
    // its encryption, or the number is wrong.
    for (const auto& c : cases) {
        auto answer = post("/api/Login", c.fields);
        EXPECT_EQ(answer["retvalue"], -1) << c.what;
        EXPECT_FALSE(answer.value("msg", "").empty()) << c.what;
        EXPECT_FALSE(answer.contains("token")) << c.what;
    }
}

TEST_F(AccountEndpointsTest, RevokedTokenStopsWorking) {
    auto token = demoToken();
    EXPECT_EQ(post("/api/RomverToken", {{"token", token}})["retvalue"], 0);
    auto again = post("/api/RomverToken", {{"token", token}});
    EXPECT_EQ(again["retvalue"], -1);
    EXPECT_EQ(again["msg"], kExpired);
    // Another request that carries the token gets the same answer.
    auto upload = client->Post("/api/UpdateKXShoppic",
                               httplib::MultipartFormDataItems{{"token", token, "", ""},
                                                               {"shopcode", DemoSeed::kShopCode, "", ""}});
    ASSERT_TRUE(upload);
    EXPECT_EQ(base::Json::parse(upload->body)["msg"], kExpired);
}

TEST_F(AccountEndpointsTest, SmsCodeResetsTheLoginPassword) {
    const auto& phone = DemoSeed::kPhone;
    auto oldToken = demoToken();
    EXPECT_EQ(sendSms(phone)["retvalue"], 0);
    auto code = backend->pendingSmsCode(phone);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->size(), 6u);

    // Picks a six-digit code sure to differ from the real one, whatever that is.
    std::string wrong = *code == "000000" ? "111111" : "000000";
    auto refused = reset("/api/UpdatePwd", phone, wrong, "112233");
    EXPECT_EQ(refused["retvalue"], -1);
    EXPECT_EQ(refused["msg"], "验证码错误");

    EXPECT_EQ(reset("/api/UpdatePwd", phone, *code, "112233")["retvalue"], 0);
    EXPECT_EQ(login(phone, DemoSeed::kPassword)["retvalue"], -1);
    EXPECT_EQ(login(phone, "112233")["retvalue"], 0);
    // The code is used up, and sessions of the old password end.
    EXPECT_EQ(reset("/api/UpdatePwd", phone, *code, "445566")["retvalue"], -1);
    EXPECT_EQ(post("/api/RomverToken", {{"token", oldToken}})["msg"], kExpired);
}

// Using up the code, the new password and the end of the old sessions stand or fall together.
TEST_F(AccountEndpointsTest, AResetThatFailsHalfwayChangesNothing) {
    const auto& phone = DemoSeed::kPhone;
    auto oldToken = demoToken();
    ASSERT_EQ(sendSms(phone)["retvalue"], 0);
    auto code = *backend->pendingSmsCode(phone);
    // Makes deleting from tokens fail, so the reset cannot end the old sessions and must report
    // the server as busy.
    writesFail("DELETE", "tokens");
    EXPECT_EQ(reset("/api/UpdatePwd", phone, code, "112233")["msg"], "服务器繁忙,请稍后再试");
    writesHeal();
    // After healing, the old password and old token still work, so the password change was undone
    // along with the failed deletion.
    EXPECT_EQ(login(phone, DemoSeed::kPassword)["retvalue"], 0);
    EXPECT_EQ(post("/api/ShopBalance", {{"token", oldToken}})["retvalue"], 0);
    // The code was not used up by the failed try.
    EXPECT_EQ(reset("/api/UpdatePwd", phone, code, "112233")["retvalue"], 0);
    EXPECT_EQ(login(phone, "112233")["retvalue"], 0);
}

TEST_F(AccountEndpointsTest, ExpiredCodeIsRefused) {
    sendSms(DemoSeed::kPhone);
    auto code = backend->pendingSmsCode(DemoSeed::kPhone);
    ASSERT_TRUE(code);
    // 601 seconds after sending, the code is refused as expired and the password is unchanged.
    now = now + 601;
    auto answer = reset("/api/UpdatePwd", DemoSeed::kPhone, *code, "112233");
    EXPECT_EQ(answer["retvalue"], -1);
    EXPECT_EQ(answer["msg"], "验证码已过期,请重新获取");
    EXPECT_EQ(login(DemoSeed::kPhone, DemoSeed::kPassword)["retvalue"], 0);
}

TEST_F(AccountEndpointsTest, CodeStopsAfterRepeatedWrongGuesses) {
    sendSms(DemoSeed::kPhone);
    auto code = *backend->pendingSmsCode(DemoSeed::kPhone);
    std::string wrong = code == "000000" ? "111111" : "000000";
    // Five wrong guesses use the code up; the right one is refused after that.
    for (int i = 0; i < 5; ++i) reset("/api/UpdatePwd", DemoSeed::kPhone, wrong, "112233");
    EXPECT_EQ(reset("/api/UpdatePwd", DemoSeed::kPhone, code, "112233")["retvalue"], -1);
}

// Guessing a six-digit password or code must take years, not minutes: a few tries, then a
// back-off that doubles, per number, whatever the guesser does between tries.
TEST_F(AccountEndpointsTest, LoginGuessesArePacedPerNumber) {
    const std::string tooMany = "尝试次数过多,请稍后再试";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(login(DemoSeed::kPhone, "000000")["msg"], "账号或密码错误") << i;
    // Even the right password is turned away now, without being checked.
    EXPECT_EQ(login(DemoSeed::kPhone, DemoSeed::kPassword)["msg"], tooMany);
    EXPECT_EQ(login("13700000000", "000000")["msg"], "账号或密码错误");  // other numbers go on

    // After the 30-second pause, one wrong guess is checked again and fails.
    now = now + 31;
    EXPECT_EQ(login(DemoSeed::kPhone, "000000")["msg"], "账号或密码错误");
    now = now + 31;  // the back-off doubled to a minute
    EXPECT_EQ(login(DemoSeed::kPhone, DemoSeed::kPassword)["msg"], tooMany);
    now = now + 30;
    // Traced: the sixth failure comes at +31 s. At +62 s only 31 s of the new 60 have passed, and
    // at +92 s 61 s have, so the right password works.
    EXPECT_EQ(login(DemoSeed::kPhone, DemoSeed::kPassword)["retvalue"], 0);
    // A success forgets the wrong guesses.
    for (int i = 0; i < 4; ++i) login(DemoSeed::kPhone, "000000");
    EXPECT_EQ(login(DemoSeed::kPhone, DemoSeed::kPassword)["retvalue"], 0);

    // An unknown number is paced the same way, so pacing tells nothing about who is registered.
    for (int i = 0; i < 5; ++i) login("13700000000", "000000");
    EXPECT_EQ(login("13700000000", "000000")["msg"], tooMany);
}

TEST_F(AccountEndpointsTest, CodeGuessesCountAcrossNewCodes) {
    const auto& phone = DemoSeed::kPhone;
    ASSERT_EQ(sendSms(phone)["retvalue"], 0);
    auto first = *backend->pendingSmsCode(phone);
    for (int i = 0; i < 4; ++i) reset("/api/UpdatePwd", phone, first == "000000" ? "111111" : "000000", "112233");
    now = now + 61;
    ASSERT_EQ(sendSms(phone)["retvalue"], 0);
    auto second = *backend->pendingSmsCode(phone);
    reset("/api/UpdatePwd", phone, second == "000000" ? "111111" : "000000", "112233");
    // Four wrong guesses on the first code plus one on the second make five, so even the right
    // second code is refused until 31 s later.
    auto answer = reset("/api/UpdatePwd", phone, second, "112233");
    EXPECT_EQ(answer["retvalue"], -1);
    EXPECT_EQ(answer["msg"], "尝试次数过多,请稍后再试");
    now = now + 31;
    EXPECT_EQ(reset("/api/UpdatePwd", phone, second, "112233")["retvalue"], 0);
}

TEST_F(AccountEndpointsTest, CodesAreSentAtAMeasuredPace) {
    const auto& phone = DemoSeed::kPhone;
    ASSERT_EQ(sendSms(phone)["retvalue"], 0);
    auto code = backend->pendingSmsCode(phone);
    auto again = sendSms(phone);
    EXPECT_EQ(again["retvalue"], -1);
    EXPECT_EQ(again["msg"], "验证码发送过于频繁,请稍后再试");
    EXPECT_EQ(backend->pendingSmsCode(phone), code);  // the code sent stays good
    now = now + 61;
    EXPECT_EQ(sendSms(phone)["retvalue"], 0);
    now = now + 61;  // the pause doubled
    EXPECT_EQ(sendSms(phone)["retvalue"], -1);
    // Traced: sends at 0 and +61 s; +122 s is 61 s after the last send and refused, while +182 s
    // is 121 s after it and allowed, consistent with a pause grown from 60 to 120 s.
    now = now + 60;
    EXPECT_EQ(sendSms(phone)["retvalue"], 0);
}

// The answer's time must not tell a registered number from an unknown one: a wrong password
// costs the same key derivation either way. Known and unknown numbers take turns, each used
// once (so no pacing kicks in), and the medians are compared.
TEST_F(AccountEndpointsTest, UnknownNumberIsAnsweredAsSlowlyAsAKnownOne) {
    // Fifteen turns of each kind; the median, at index 7 of the sorted fifteen, sheds outliers
    // from scheduling.
    constexpr int kTurns = 15;
    for (int i = 0; i < kTurns; ++i) {
        ShopStore::NewShop shop;
        // Suffixes 10 to 24 keep every number at eleven digits.
        shop.phone = "136000000" + std::to_string(10 + i);
        shop.password = "135790";
        // Shops are made straight in the store at the fixture's time, so the known numbers exist
        // without going through registration and its checks.
        ASSERT_TRUE(ShopStore::create(backend->database(), shop, now));
    }
    auto millis = [&](const std::string& phone) {
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(login(phone, "000000")["msg"], "账号或密码错误");
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<double> known, unknown;
    for (int i = 0; i < kTurns; ++i) {
        known.push_back(millis("136000000" + std::to_string(10 + i)));
        unknown.push_back(millis("137000000" + std::to_string(10 + i)));
    }
    // Takes the vector by value, so sorting leaves the recorded samples in their order.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    // The medians go into the test report whether or not the check passes.
    RecordProperty("known_ms", std::to_string(median(known)));
    RecordProperty("unknown_ms", std::to_string(median(unknown)));
    // The unknown number must take more than half the known one's time, a loose bound that leaves
    // room for timing noise.
    EXPECT_GT(median(unknown), median(known) * 0.5) << median(known) << " ms known, " << median(unknown) << " ms unknown";
}

TEST_F(AccountEndpointsTest, PayPasswordResetChecksTheShop) {
    sendSms(DemoSeed::kPhone);
    auto code = *backend->pendingSmsCode(DemoSeed::kPhone);
    // Shop 2 is refused for this number, while "1.0" is accepted for shop 1, so the id is read as
    // a number rather than matched as text.
    EXPECT_EQ(reset("/api/UpdatePayPwd", DemoSeed::kPhone, code, "778899", "2")["retvalue"], -1);
    EXPECT_EQ(reset("/api/UpdatePayPwd", DemoSeed::kPhone, code, "778899", "1.0")["retvalue"], 0);
    // The login password is untouched.
    EXPECT_EQ(login(DemoSeed::kPhone, DemoSeed::kPassword)["retvalue"], 0);
}

TEST_F(AccountEndpointsTest, SmsRefusedForBadSignOrUnknownNumber) {
    // A sign of "0" is refused, and an unknown number gets no code even with a proper sign.
    auto forged = post("/api/SendSMS", {{"phone", DemoSeed::kPhone}, {"sign", "0"}});
    EXPECT_EQ(forged["retvalue"], -1);
    EXPECT_EQ(sendSms("13700000000")["retvalue"], -1);
    EXPECT_FALSE(backend->pendingSmsCode("13700000000"));
}

TEST_F(AccountEndpointsTest, RegistrationThenLoginWithoutPosition) {
    auto answer = registerShop("13512345678", "246810");
    ASSERT_EQ(answer["retvalue"], 0) << answer.dump();
    // Registration answers with the new shop's code, which login must echo.
    auto code = answer["qrcode"].get<std::string>();
    EXPECT_FALSE(code.empty());

    auto loggedIn = login("13512345678", "246810");
    ASSERT_EQ(loggedIn["retvalue"], 0);
    EXPECT_EQ(loggedIn["msg"]["qrcode"], code);
    EXPECT_EQ(loggedIn["msg"]["shopname"], "新店 & 小吃");
    // The form carries no position, so both coordinates come back as 0.
    EXPECT_EQ(loggedIn["msg"]["latitude"], 0);
    EXPECT_EQ(loggedIn["msg"]["longitude"], 0);

    // Registering the same number again is refused and leaves the first password in force.
    auto duplicate = registerShop("13512345678", "135790");
    EXPECT_EQ(duplicate["retvalue"], -1);
    EXPECT_EQ(login("13512345678", "246810")["retvalue"], 0);
}

TEST_F(AccountEndpointsTest, RegistrationRefusesBadForms) {
    // Only phone and password are sent; the missing fields alone must sink the form.
    auto missing = post("/api/Add", signedFields({{"contactsphone", "13512345678"},
                                                  {"password", encrypt("246810")}},
                                                 "13512345678"));
    EXPECT_EQ(missing["retvalue"], -1);
    // Refused: too short, a letter, a space, all letters, seven digits, and full-width digits that
    // are not ASCII.
    for (const char* password : {"2468", "12345a", "12 456", "abcdef", "1234567", "１２３４５６"}) {
        SCOPED_TRACE(password);
        auto answer = registerShop("13512345679", password);
        EXPECT_EQ(answer["retvalue"], -1);
        EXPECT_EQ(answer["msg"], "登录密码为六位数字");
    }
    // No refused form created a shop.
    EXPECT_FALSE(ShopStore::idForPhone(backend->database(), "13512345679"));
}

// Each text goes out again in every login answer: at most the profile's 400 bytes, as there.
TEST_F(AccountEndpointsTest, RegistrationTextsHaveTheProfilesLimit) {
    // Traced with 400: the loop adds three-byte characters up to 133 of them, 399 bytes, and one
    // 'x' makes exactly 400, so longest + "x" is one byte over.
    std::string longest;
    while (longest.size() < ShopStore::kMaxTextBytes - 3) longest += "面";
    longest += std::string(ShopStore::kMaxTextBytes - longest.size(), 'x');
    for (const char* field : {"shopname", "shopaddress", "contactsname", "companyname", "promoter"}) {
        SCOPED_TRACE(field);
        auto answer = registerShop("13512345679", "246810", {{field, longest + "x"}});
        EXPECT_EQ(answer["retvalue"], -1);
        EXPECT_EQ(answer["msg"], "资料内容过长");
        EXPECT_FALSE(ShopStore::idForPhone(backend->database(), "13512345679"));
    }
    // Two fields at exactly the limit pass, and login returns the text whole.
    auto answer = registerShop("13512345679", "246810", {{"shopname", longest}, {"promoter", longest}});
    ASSERT_EQ(answer["retvalue"], 0) << answer.dump();
    EXPECT_EQ(login("13512345679", "246810")["msg"]["shopname"], longest);
}

// A token carried off a lost phone stops working once nobody has used it for a month.
TEST_F(AccountEndpointsTest, TokensExpireAfterThirtyDaysOfDisuse) {
    auto token = demoToken();
    auto answerWithToken = [&] {
        auto res = client->Post("/api/UpdateKXShoppic", httplib::MultipartFormDataItems{
                                                            {"token", token, "", ""},
                                                            {"shopcode", DemoSeed::kShopCode, "", ""}});
        return res ? base::Json::parse(res->body, nullptr, false) : base::Json();
    };
    // A day in seconds, the unit of now's steps.
    constexpr double day = 24 * 3600;
    for (int i = 0; i < 3; ++i) {
        now = now + 29 * day;  // used every 29 days: alive after 87
        EXPECT_NE(answerWithToken()["msg"], kExpired) << i;
    }
    // 30 days and a second after the last use, the token is refused.
    now = now + 30 * day + 1;
    EXPECT_EQ(answerWithToken()["msg"], kExpired);
    now = now - 30 * day;  // and gone for good, not only out of date
    EXPECT_EQ(answerWithToken()["msg"], kExpired);
}
