/*
 * Drives the profile update, spread banner list and member statistics endpoints with the demo
 * shop's token. profile() builds the update form with the pay password passed through encrypt(),
 * and update() signs it with a chosen number before posting it. Refused updates must leave the
 * shop name as seeded, and the accepted update must show every field in login. The banner test
 * fetches each listed image and page back from the same server, and the statistics test adds
 * members directly through SpreadStore and moves the fixture clock.
 */
#include "BackendFixture.h"

#include "backend/SpreadStore.h"

#include "platform/ui/Image.h"

#include <set>
#include <vector>

namespace {

class ShopProfileAndSpreadEndpointsTest : public BackendFixture {
protected:
    std::map<std::string, std::string> profile(const std::string& token, const std::string& payPassword) {
        // The shop name holds markup, so the check after the update shows it is stored exactly as
        // sent.
        return {{"shopname", "新名字<b>"}, {"cnumber", "01000000000"}, {"addr", "新地址"},   {"cname", "赵六"},
                {"jpnumber", "13911112222"}, {"jpname", "钱七"},       {"info", "新介绍"}, {"token", token},
                {"paypass", encrypt(payPassword)}};
    }
    base::Json update(const std::map<std::string, std::string>& fields, const std::string& signingNumber) {
        return post("/api/KXShopUpdate", signedFields(fields, signingNumber));
    }
};

TEST_F(ShopProfileAndSpreadEndpointsTest, ProfileUpdateNeedsTheSampleKeyATokenAndThePayPassword) {
    auto token = demoToken();
    // The first case only tests a wrong key if the profile signing number differs from the
    // merchant's phone.
    ASSERT_NE(config.profileSigningNumber, DemoSeed::kPhone);
    struct Case {
        const char* what;
        std::map<std::string, std::string> fields;
        std::string signingNumber;
        std::string message;
    } cases[] = {
        {"signed with the merchant's own key", profile(token, DemoSeed::kPayPassword), DemoSeed::kPhone, "签名错误"},
        {"wrong pay password", profile(token, "111111"), config.profileSigningNumber, "提现密码错误"},
        {"pay password not a cipher", [&] {
             auto f = profile(token, DemoSeed::kPayPassword);
             f["paypass"] = "654321";
             return f;
         }(), config.profileSigningNumber, "提现密码错误"},
        {"unknown token", profile("nope", DemoSeed::kPayPassword), config.profileSigningNumber, "登录失效,请重新登录!"},
    };
    for (const auto& c : cases) {
        auto answer = update(c.fields, c.signingNumber);
        EXPECT_EQ(answer["retvalue"], -1) << c.what;
        EXPECT_EQ(answer["msg"], c.message) << c.what;
    }
    // After four refusals the seeded name is still in place, so none of them wrote anything.
    EXPECT_EQ(login(DemoSeed::kPhone, DemoSeed::kPassword)["msg"]["shopname"], DemoSeed::kShopName);

    auto answer = update(profile(token, DemoSeed::kPayPassword), config.profileSigningNumber);
    ASSERT_EQ(answer["retvalue"], 0) << answer.dump();
    EXPECT_EQ(answer["msg"], "修改资料成功");
    auto shop = login(DemoSeed::kPhone, DemoSeed::kPassword)["msg"];
    EXPECT_EQ(shop["shopname"], "新名字<b>");
    EXPECT_EQ(shop["shopphone"], "01000000000");
    EXPECT_EQ(shop["shopaddress"], "新地址");
    EXPECT_EQ(shop["contactsname"], "赵六");
    EXPECT_EQ(shop["goldsalesmanphone"], "13911112222");
    EXPECT_EQ(shop["goldsalesman"], "钱七");
    EXPECT_EQ(shop["shopbio"], "新介绍");
}

TEST_F(ShopProfileAndSpreadEndpointsTest, BannersOfDifferentShapesWithPagesThatTakeTheShopId) {
    auto token = demoToken();
    auto answer = post("/api/ShopSpreadList", {{"token", token}});
    ASSERT_EQ(answer["retvalue"], 0) << answer.dump();
    ASSERT_TRUE(answer["msg"].is_array());
    ASSERT_GE(answer["msg"].size(), 3u);
    // Picture and page URLs are absolute on this back end, and cutting off this prefix leaves a
    // path the fixture client can fetch.
    const std::string base = "http://127.0.0.1:" + std::to_string(backend->port());
    std::set<std::pair<double, double>> shapes;
    for (const auto& entry : answer["msg"]) {
        SCOPED_TRACE(entry.dump());
        std::string picture = entry.value("sstitleimage", "");
        ASSERT_EQ(picture.rfind(base + "/", 0), 0u);
        auto bytes = client->Get(picture.substr(base.size()).c_str());
        ASSERT_TRUE(bytes);
        ASSERT_EQ(bytes->status, 200);
        // Decodes each banner to read its pixel size; the set of width and height pairs must end
        // up as large as the list, so no two banners share a shape.
        auto image = ui::Image::fromData(std::vector<uint8_t>(bytes->body.begin(), bytes->body.end()));
        ASSERT_TRUE(image);
        shapes.insert({image->size().width, image->size().height});

        std::string page = entry.value("ssurl", "");
        auto at = page.find("{shopid}");
        ASSERT_NE(at, std::string::npos);
        // 8 is the length of the {shopid} placeholder, which is replaced by shop id 1.
        page.replace(at, 8, "1");
        auto html = client->Get(page.substr(base.size()).c_str());
        ASSERT_TRUE(html);
        EXPECT_EQ(html->status, 200);
        EXPECT_NE(html->body.find(DemoSeed::kShopName), std::string::npos);
        EXPECT_NE(html->body.find("id=\"sharetext\""), std::string::npos);
        EXPECT_FALSE(entry.value("sstitle", "").empty());
    }
    EXPECT_EQ(shapes.size(), answer["msg"].size());
    EXPECT_EQ(post("/api/ShopSpreadList", {{"token", "nope"}})["msg"], "登录失效,请重新登录!");
    // A banner page number past the seeded ones answers 404.
    auto missing = client->Get("/api/KXShopSpreadPage/99?shopid=1");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST_F(ShopProfileAndSpreadEndpointsTest, MemberCountsFollowTheCalendar) {
    auto token = demoToken();
    auto counts = [&] { return post("/api/KXShopSpreadUsersStatistics", {{"token", token}}); };
    auto first = counts();
    ASSERT_EQ(first["retvalue"], 0) << first.dump();
    auto number = [](const base::Json& answer, const char* key) { return std::stoll(answer["msg"][key].get<std::string>()); };
    // The seeded members: one joining now, the rest further and further back over a year.
    EXPECT_EQ(number(first, "allCount"), 128);
    EXPECT_GE(number(first, "dayCount"), 1);
    // The day count may not exceed the week count, and neither the week nor the month count may
    // exceed the total; month and week are not compared.
    EXPECT_LE(number(first, "dayCount"), number(first, "weekCount"));
    EXPECT_LE(number(first, "weekCount"), number(first, "allCount"));
    EXPECT_LE(number(first, "monthCount"), number(first, "allCount"));

    auto shopId = *login(DemoSeed::kPhone, DemoSeed::kPassword)["msg"]["shopid"].get_ptr<const int64_t*>();
    SpreadStore::addMember(backend->database(), shopId, now.load());
    // One member joins now and one 400 days ago: the first raises the day, week and month counts
    // by one each, the second only the total, which goes from 128 to 130.
    SpreadStore::addMember(backend->database(), shopId, now.load() - 400 * 86400.0);
    auto second = counts();
    for (const char* key : {"dayCount", "weekCount", "monthCount"}) EXPECT_EQ(number(second, key), number(first, key) + 1) << key;
    EXPECT_EQ(number(second, "allCount"), 130);

    // A day later nobody has joined yet that day.
    now = now.load() + 86400;
    // The members added at the old now are exactly 86400 seconds old at this point and are no
    // longer in the day count.
    EXPECT_EQ(number(counts(), "dayCount"), 0);
    EXPECT_EQ(post("/api/KXShopSpreadUsersStatistics", {{"token", "nope"}})["retvalue"], -1);
}

}  // namespace
