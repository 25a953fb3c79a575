#include "BackendFixture.h"

#include "backend/TimeZone.h"

#include <ctime>
#include <string>
#include <optional>
#include <cstdlib>

namespace {

// 2027-01-15 20:00:00 UTC: 15:00 on the 15th at -05:00, 04:00 on the 16th in China.
constexpr double kEvening = 1.8e9 + 12 * 3600;

class TimeZoneTest : public BackendFixture {
protected:
    base::Json withdrawNow() {
        return post("/api/KXShopWithdrawOrder", signedFields({{"alipayname", "王晓明"},
                                                              {"paypass", encrypt(DemoSeed::kPayPassword)},
                                                              {"swmoney", "1"},
                                                              {"swrelevanceno", "13800000000"},
                                                              {"token", token}},
                                                             DemoSeed::kPhone));
    }
    base::Json page(const std::string& path, const std::string& day = "") {
        return post(path, {{"token", token}, {"startIndex", "1"}, {"endIndex", "1"}, {"besttime", day}})["msg"];
    }
    std::string token;
};

class ConfiguredTimeZoneTest : public TimeZoneTest {
protected:
    void configure(BackendConfig& c) override {
        now = kEvening;
        c.timeZone = "-05:00";
    }
};

}  // namespace

// An order made at seeding and a withdrawal a minute later read the same clock, and so do the
// record numbers' days, the seeded ones too, and the order day filter.
TEST_F(ConfiguredTimeZoneTest, EveryTimeFollowsTheConfiguredZone) {
    token = demoToken();
    auto order = page("/api/KXOrder")[0];
    EXPECT_EQ(order["createtime"], "2027-01-15 15:00:00");
    EXPECT_EQ(page("/api/KXOrder", "2027-01-15")[0]["osn"], order["osn"]);
    EXPECT_EQ(page("/api/KXOrder", "2027-01-16"), "无此数据!!");

    // The newest seeded withdrawal is a day old.
    EXPECT_EQ(page("/api/KXShopWithdraw")[0]["srsn"].get<std::string>().substr(0, 10), "TX20270114");
    now = kEvening + 60;
    ASSERT_EQ(withdrawNow()["retvalue"], 0);
    auto withdrawal = page("/api/KXShopWithdraw")[0];
    EXPECT_EQ(withdrawal["createtime"], "2027-01-15 15:01:00");
    EXPECT_EQ(withdrawal["srsn"].get<std::string>().substr(0, 10), "TX20270115");
}

// Without a setting: the machine's local time, as the simulated phone shows it.
TEST_F(TimeZoneTest, WalletRecordsShowTheMachinesLocalTimeByDefault) {
    // A zone other than UTC, so a back end writing UTC or China time would differ.
    struct LocalZone {
        std::optional<std::string> saved;
        LocalZone() {
            if (const char* tz = std::getenv("TZ")) saved = tz;
            ::setenv("TZ", "ART+3", 1);
            ::tzset();
        }
        ~LocalZone() {
            if (saved) ::setenv("TZ", saved->c_str(), 1); else ::unsetenv("TZ");
            ::tzset();
        }
    } zone;
    token = demoToken();
    ASSERT_EQ(withdrawNow()["retvalue"], 0);
    std::time_t t = static_cast<std::time_t>(now.load());
    std::tm local{};
    localtime_r(&t, &local);
    char expected[32];
    std::strftime(expected, sizeof expected, "%Y-%m-%d %H:%M:%S", &local);
    EXPECT_EQ(page("/api/KXShopWithdraw")[0]["createtime"], expected);
    EXPECT_EQ(page("/api/KXOrder")[0]["createtime"], expected);
}

TEST(TimeZoneNames, OffsetsAndLocalAreKnownAndNothingElse) {
    for (const char* name : {"", "local", "UTC", "+08:00", "-0530", "+8", "-12"}) EXPECT_TRUE(TimeZone::named(name)) << name;
    for (const char* name : {"Asia/Shanghai", "+15", "+08:60", "8", "utc", "+08:00 "}) EXPECT_FALSE(TimeZone::named(name)) << name;
    EXPECT_EQ(TimeZone::named("+05:30")->text(0), "1970-01-01 05:30:00");
    auto zone = *TimeZone::named("-05:00");
    EXPECT_EQ(zone.day("2027-01-15"), std::make_pair(1.8e9 - 3 * 3600.0, 1.8e9 + 21 * 3600.0));
    EXPECT_FALSE(zone.day("2027-02-30"));
    EXPECT_FALSE(zone.day("2027-13-01"));
}
