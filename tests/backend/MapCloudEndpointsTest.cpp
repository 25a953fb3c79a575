/*
 * Drives the map-cloud point endpoints: creating a point for a shop code, updating it and refusing
 * bad requests. Stored points are read back through Backend::mapPoint. Every request carries the
 * config's access key and table id plus a shop code, all built by frame.
 */
#include "BackendFixture.h"

class MapCloudEndpointsTest : public BackendFixture {
protected:
    // coord_type is sent as 3 on every request, and no test varies it.
    httplib::Params frame(const std::string& shopCode) const {
        return {{"ak", config.mapCloudAccessKey}, {"geotable_id", config.mapCloudTableId}, {"shopCode", shopCode},
                {"coord_type", "3"}};
    }
};

TEST_F(MapCloudEndpointsTest, CreateThenUpdateMergesFields) {
    auto fields = frame("MV00000042");
    fields.emplace("latitude", "31.5");
    fields.emplace("longitude", "121.25");
    fields.emplace("title", "新店");
    fields.emplace("keyword", "手机店");
    auto created = post("/geodata/v3/poi/create", fields);
    EXPECT_EQ(created["status"], 0);
    EXPECT_EQ(created["message"], "成功");

    // The update sends only a picture field, yet the earlier title and coordinates must survive,
    // so update merges fields instead of replacing the point.
    auto update = frame("MV00000042");
    update.emplace("showPicture", "MV00000042_ab.jpg");
    EXPECT_EQ(post("/geodata/v3/poi/update", update)["status"], 0);

    auto point = backend->mapPoint("MV00000042");
    ASSERT_TRUE(point);
    EXPECT_EQ((*point)["title"], "新店");
    // Form values arrive as text, yet the stored latitude equals the number 31.5, so coordinates
    // are stored as numbers.
    EXPECT_EQ((*point)["latitude"], 31.5);
    EXPECT_EQ((*point)["showPicture"], "MV00000042_ab.jpg");
    // The access key belongs to the request and must not be stored with the point.
    EXPECT_FALSE(point->contains("ak"));
}

TEST_F(MapCloudEndpointsTest, SeededShopHasAPoint) {
    auto update = frame(DemoSeed::kShopCode);
    update.emplace("latitude", "30");
    EXPECT_EQ(post("/geodata/v3/poi/update", update)["status"], 0);
}

TEST_F(MapCloudEndpointsTest, Refusals) {
    auto badKey = frame(DemoSeed::kShopCode);
    badKey.find("ak")->second = "wrong";
    auto badTable = frame(DemoSeed::kShopCode);
    badTable.find("geotable_id")->second = "1";
    struct Case {
        const char* what;
        const char* path;
        httplib::Params fields;
    };
    const Case cases[] = {
        {"update with a bad ak", "/geodata/v3/poi/update", badKey},
        {"create with a bad ak", "/geodata/v3/poi/create", [&] {
             auto f = badKey;
             f.find("shopCode")->second = "MV00000099";
             return f;
         }()},
        {"bad table", "/geodata/v3/poi/update", badTable},
        {"unknown point", "/geodata/v3/poi/update", frame("MV00000077")},
        {"duplicate create", "/geodata/v3/poi/create", frame(DemoSeed::kShopCode)},
        {"no shop code", "/geodata/v3/poi/create", frame("")},
    };
    for (const auto& c : cases) {
        auto answer = post(c.path, c.fields);
        // The defaults are the success values, so a missing status or message also fails the
        // check.
        EXPECT_NE(answer.value("status", 0), 0) << c.what;
        EXPECT_NE(answer.value("message", "成功"), "成功") << c.what;
    }
    EXPECT_FALSE(backend->mapPoint("MV00000099"));
}
