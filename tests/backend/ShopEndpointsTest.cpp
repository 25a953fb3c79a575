/*
 * Exercises the shop picture upload, the static image routes and the position endpoint through
 * BackendFixture's client. upload() sends a multipart form holding the shop code, the token and a
 * file part. The tests fetch the stored picture back and check that login reports it, probe image
 * paths that must be refused with an empty body, and store coordinates that login then reads back.
 */
#include "BackendFixture.h"

#include "backend/DemoImages.h"

class ShopEndpointsTest : public BackendFixture {
protected:
    httplib::Result upload(const std::string& token, const std::string& shopCode, const std::string& data) {
        // Every upload carries the same file name and content type, so the outcomes in
        // UploadRefusals differ only by shop code and data.
        return client->Post("/api/UpdateKXShoppic", httplib::MultipartFormDataItems{
                                                        {"shopcode", shopCode, "", ""},
                                                        {"token", token, "", ""},
                                                        {"file", data, "1.png", "image/jpeg"},
                                                    });
    }
};

TEST_F(ShopEndpointsTest, UploadedPictureIsServedAndBecomesTheShopPicture) {
    auto token = demoToken();
    auto jpeg = DemoImages::tileJpeg(30);
    auto res = upload(token, DemoSeed::kShopCode, jpeg);
    ASSERT_TRUE(res);
    auto answer = base::Json::parse(res->body);
    ASSERT_EQ(answer["retvalue"], 0) << answer.dump();
    auto name = answer["picname"].get<std::string>();

    auto image = client->Get(("/Image/shoppic/" + name).c_str());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->status, 200);
    // The served body must be byte-identical to the upload, and its content type must be JPEG even
    // though the name sent ends in .png.
    EXPECT_EQ(image->body, jpeg);
    EXPECT_EQ(image->get_header_value("Content-Type"), "image/jpeg");
    EXPECT_EQ(login(DemoSeed::kPhone, DemoSeed::kPassword)["msg"]["picture"], name);
}

TEST_F(ShopEndpointsTest, UploadRefusals) {
    auto token = demoToken();
    auto jpeg = DemoImages::tileJpeg(90);
    struct Case {
        const char* what;
        std::string shopCode, data;
    };
    // Each case changes one field of the accepted upload: a code other than the token's shop, text
    // that is no image, and no bytes at all.
    const Case cases[] = {
        {"another shop's code", "MV00000002", jpeg},
        {"not a picture", DemoSeed::kShopCode, "<script>alert(1)</script>"},
        {"empty file", DemoSeed::kShopCode, ""},
    };
    for (const auto& c : cases) {
        auto res = upload(token, c.shopCode, c.data);
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(base::Json::parse(res->body)["retvalue"], -1) << c.what;
    }
}

TEST_F(ShopEndpointsTest, SeededImagesAndPathTraversal) {
    auto picture = client->Get(("/Image/shoppic/" + DemoSeed::kPicture).c_str());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    auto logo = client->Get(("/" + DemoSeed::kShareLogoPath).c_str());
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->status, 200);
    // A PNG file starts with one byte followed by the letters PNG, so bytes 1 to 3 check the
    // logo's format.
    EXPECT_EQ(logo->body.substr(1, 3), "PNG");

    // Encoded slashes and backslashes, a bare .., a hidden file, a path through another prefix, a
    // bare directory and a missing file must each get a status of 400 or above and an empty body.
    for (const char* path : {"/Image/shoppic/..%2F..%2Fbackend.sqlite", "/Image/shoppic/..", "/Image/shop/.hidden",
                             "/Image/shoppic/a%5C..%5Cb", "/KXShop/../Image/shoppic/x.jpg", "/Image/shoppic/",
                             "/Image/shop/missing.jpg"}) {
        auto res = client->Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_GE(res->status, 400) << path;
        EXPECT_TRUE(res->body.empty()) << path;
    }
}

TEST_F(ShopEndpointsTest, PositionIsStoredForLogin) {
    auto answer = post("/api/Itude", {{"shopid", "1"}, {"longitude", "121.4737"}, {"latitude", "31.2304"}});
    EXPECT_EQ(answer["retvalue"], 0) << answer.dump();
    auto msg = login(DemoSeed::kPhone, DemoSeed::kPassword)["msg"];
    EXPECT_NEAR(msg["latitude"].get<double>(), 31.2304, 1e-9);
    EXPECT_NEAR(msg["longitude"].get<double>(), 121.4737, 1e-9);

    // Refused here: an unknown shop id, a longitude that is not a number, and a latitude above 90.
    for (const httplib::Params& bad : std::initializer_list<httplib::Params>{
             {{"shopid", "99"}, {"longitude", "1"}, {"latitude", "1"}},
             {{"shopid", "1"}, {"longitude", "east"}, {"latitude", "1"}},
             {{"shopid", "1"}, {"longitude", "1"}, {"latitude", "91"}},
         })
        EXPECT_EQ(post("/api/Itude", bad)["retvalue"], -1);
}
