/*
 * Tests the shop notice endpoints: paged listing, multipart picture upload, deletion and the sweep
 * of unowned pictures at start. Pictures are rows of the database's images table served under
 * /Image/shop/, so the tests check both the JSON answers and whether a picture's address still
 * answers. The fixture's writesFail trigger lets one test break a write halfway and check that a
 * notice and its picture stay together.
 */
#include "BackendFixture.h"

#include "backend/Database.h"
#include "backend/DemoImages.h"
#include "backend/ImageStore.h"
#include "backend/NoticeStore.h"
#include "backend/ShopStore.h"

#include <set>

class NoticeEndpointsTest : public BackendFixture {
protected:
    // Indices are 1-based and inclusive, so 1 to 15 is a window of fifteen rows.
    base::Json list(const std::string& token, int start, int end) {
        return post("/api/SelectNotice",
                    {{"token", token}, {"startIndex", std::to_string(start)}, {"endIndex", std::to_string(end)}});
    }

    // Every upload is declared as image/jpeg named 0.png, whatever its bytes. A PNG is still
    // accepted and GIF bytes refused, so acceptance follows the content, not this declared type.
    base::Json upload(const std::string& token, const std::string& shopCode, const std::string& data) {
        auto res = client->Post("/api/KXShopNotice", httplib::MultipartFormDataItems{
                                                         {"shopcode", shopCode, "", ""},
                                                         {"token", token, "", ""},
                                                         {"file", data, "0.png", "image/jpeg"},
                                                     });
        // A missing response gives a null Json, as post does.
        return res ? base::Json::parse(res->body, nullptr, false) : base::Json();
    }

    // A second shop with a token of its own, and one notice.
    std::string otherShopToken() {
        auto& db = backend->database();
        ShopStore::NewShop shop;
        shop.phone = "13900000001";
        shop.password = "111111";
        auto id = ShopStore::create(db, shop, now);
        EXPECT_TRUE(id);
        auto lock = db.lock();
        // A token row is written directly, so the other shop can list and delete without logging
        // in.
        db.prepare("INSERT INTO tokens (token, shop_id, created) VALUES (?, ?, ?)")
            .bindAll(std::string("other-token"), *id, now.load())
            .run();
        NoticeStore::add(db, *id, "other.jpg", now);
        return "other-token";
    }
};

TEST_F(NoticeEndpointsTest, SeededNoticesPageInWindowsOfFifteenThenNoData) {
    auto token = demoToken();
    auto first = list(token, 1, 15);
    ASSERT_EQ(first["retvalue"], 0) << first.dump();
    ASSERT_EQ(first["msg"].size(), 15u);
    auto second = list(token, 16, 30);
    // The second window holds the rest, kSeedCount minus 15, so the seed has between sixteen and
    // thirty notices.
    ASSERT_EQ(second["msg"].size(), static_cast<size_t>(NoticeStore::kSeedCount - 15));
    std::set<std::string> ids;
    for (const auto* page : {&first, &second})
        for (const auto& row : (*page)["msg"]) {
            ids.insert(row["snid"].get<std::string>());
            // Each row's picture is fetched to prove that every seeded notice has its picture.
            auto picture = client->Get(("/Image/shop/" + row["snimage"].get<std::string>()).c_str());
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->status, 200);
        }
    EXPECT_EQ(ids.size(), static_cast<size_t>(NoticeStore::kSeedCount));
    // A window past the end is a refusal with its own message, not an empty list.
    auto third = list(token, 31, 45);
    EXPECT_EQ(third["retvalue"], -1);
    EXPECT_EQ(third["msg"], "无此数据!!");
    EXPECT_EQ(list("stale", 1, 15)["msg"], "登录失效,请重新登录!");
}

TEST_F(NoticeEndpointsTest, AnUploadedPictureComesFirstAndIsServed) {
    auto token = demoToken();
    // The eight PNG signature bytes followed by filler make no full image, yet the upload must be
    // accepted.
    auto png = std::string("\x89PNG\r\n\x1A\n", 8) + std::string(64, 'x');
    for (const auto& data : {DemoImages::tileJpeg(10), png}) {
        auto answer = upload(token, DemoSeed::kShopCode, data);
        ASSERT_EQ(answer["retvalue"], 0) << answer.dump();
        // The window 1 to 1 gives the newest notice, which must be the upload just made, and its
        // served body must match byte for byte.
        auto newest = list(token, 1, 1)["msg"][0];
        auto picture = client->Get(("/Image/shop/" + newest["snimage"].get<std::string>()).c_str());
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->body, data);
    }
    struct Case {
        const char* what;
        std::string token, shopCode, data;
    };
    const Case refused[] = {
        {"another shop's code", token, "MV00000002", DemoImages::tileJpeg(20)},
        {"not a picture", token, DemoSeed::kShopCode, "GIF89a"},
        {"too big", token, DemoSeed::kShopCode, "\xFF\xD8\xFF" + std::string(ImageStore::kMaxUpload, 'x')},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(upload(c.token, c.shopCode, c.data)["retvalue"], -1);
    }
    EXPECT_EQ(upload("stale", DemoSeed::kShopCode, DemoImages::tileJpeg(20))["msg"], "登录失效,请重新登录!");
    // Only the two accepted uploads were added, so no refused upload left a notice behind.
    EXPECT_EQ(list(token, 1, 100)["msg"].size(), static_cast<size_t>(NoticeStore::kSeedCount + 2));
}

// A notice and its picture are written and removed together: a write that fails halfway leaves
// neither a picture without its notice nor a notice without its picture.
TEST_F(NoticeEndpointsTest, AFailedAddOrDeleteLeavesNeitherHalf) {
    auto token = demoToken();
    // Counts the notice pictures straight from the table under the lock.
    auto pictures = [&] {
        auto lock = backend->database().lock();
        auto st = backend->database().prepare("SELECT COUNT(*) FROM images WHERE path LIKE 'Image/shop/%'");
        st.step();
        return st.integer(0);
    };
    const auto before = pictures();
    // With notice inserts aborted, the upload must fail as busy, and the unchanged count after
    // healing shows that no picture was left behind.
    writesFail("INSERT", "notices");
    EXPECT_EQ(upload(token, DemoSeed::kShopCode, DemoImages::tileJpeg(10))["msg"], "服务器繁忙,请稍后再试");
    writesHeal();
    EXPECT_EQ(pictures(), before);

    auto newest = list(token, 1, 1)["msg"][0];
    // When the picture delete fails, the notice row must stay and its picture must still be
    // served.
    writesFail("DELETE", "images");
    EXPECT_EQ(post("/api/DeleteNotice", {{"token", token}, {"snid", newest["snid"]}})["msg"], "服务器繁忙,请稍后再试");
    writesHeal();
    EXPECT_EQ(list(token, 1, 1)["msg"][0], newest);
    auto picture = client->Get(("/Image/shop/" + newest["snimage"].get<std::string>()).c_str());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
}

// Pictures nobody refers to any more, from files written before, are gone after a start; the
// notices', the orders' and the shop's own stay.
TEST_F(NoticeEndpointsTest, PicturesWithoutAnOwnerAreSweptAtStart) {
    auto jpeg = DemoImages::tileJpeg(40);
    // These pictures have no notice, order or shop that refers to them. The sweep happens at
    // start, hence the restart.
    for (const char* path : {"Image/shop/MV00000001_orphan.jpg", "Image/shoppic/MV00000001_old.jpg"})
        ImageStore::put(backend->database(), path, "image/jpeg", jpeg);
    restart();
    auto status = [&](const std::string& path) {
        auto res = client->Get(path.c_str());
        return res ? res->status : 0;
    };
    EXPECT_EQ(status("/Image/shop/MV00000001_orphan.jpg"), 404);
    EXPECT_EQ(status("/Image/shoppic/MV00000001_old.jpg"), 404);
    auto token = demoToken();
    // Pictures that are still referenced survive the same sweep.
    EXPECT_EQ(status("/Image/shop/" + list(token, 1, 1)["msg"][0]["snimage"].get<std::string>()), 200);
    EXPECT_EQ(status("/Image/shop/order_0.jpg"), 200);
    EXPECT_EQ(status("/Image/shoppic/" + DemoSeed::kPicture), 200);
}

TEST_F(NoticeEndpointsTest, DeleteTakesOnlyTheTokensOwnNotice) {
    auto token = demoToken();
    auto other = otherShopToken();
    // The other shop has exactly one notice, so its first row is that notice.
    auto otherNotice = list(other, 1, 15)["msg"][0]["snid"].get<std::string>();
    auto mine = list(token, 1, 1)["msg"][0];
    auto myNotice = mine["snid"].get<std::string>();

    // Deleting another shop's notice is refused, and that shop still lists its one notice.
    EXPECT_EQ(post("/api/DeleteNotice", {{"token", token}, {"snid", otherNotice}})["retvalue"], -1);
    EXPECT_EQ(list(other, 1, 15)["msg"].size(), 1u);
    // An id that is not a number is refused as well.
    EXPECT_EQ(post("/api/DeleteNotice", {{"token", token}, {"snid", "x"}})["retvalue"], -1);

    auto answer = post("/api/DeleteNotice", {{"token", token}, {"snid", myNotice}});
    EXPECT_EQ(answer["retvalue"], 0) << answer.dump();
    // After the shop deletes its own notice, the newest row differs and the notice's picture
    // answers 404.
    EXPECT_NE(list(token, 1, 1)["msg"][0]["snid"], myNotice);
    auto gone = client->Get(("/Image/shop/" + mine["snimage"].get<std::string>()).c_str());
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->status, 404);
    // A second delete of the same id is refused because the row is gone.
    EXPECT_EQ(post("/api/DeleteNotice", {{"token", token}, {"snid", myNotice}})["retvalue"], -1);
}
