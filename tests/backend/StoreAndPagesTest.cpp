/*
 * Checks the store lookup route and the news pages through BackendFixture. A lookup by the
 * configured identifier returns one result carrying the configured version until setStoreRelease
 * changes the version and the notes, and any other id returns no results. News pages must be HTML
 * with a share-text element and a title that appears in only one heading.
 */
#include "BackendFixture.h"

TEST_F(BackendFixture, StoreLookupAnswersTheConfiguredVersion) {
    auto get = [&](const std::string& id) {
        auto res = client->Get(("/cn/lookup?id=" + id).c_str());
        return res ? base::Json::parse(res->body) : base::Json();
    };
    auto answer = get(config.appStoreIdentifier);
    ASSERT_EQ(answer["results"].size(), 1u);
    EXPECT_EQ(answer["results"][0]["version"], config.storeVersion);

    backend->setStoreRelease("9.9.9", "更快更稳");
    answer = get(config.appStoreIdentifier);
    EXPECT_EQ(answer["results"][0]["version"], "9.9.9");
    EXPECT_EQ(answer["results"][0]["releaseNotes"], "更快更稳");
    EXPECT_TRUE(get("42")["results"].empty());
}

TEST_F(BackendFixture, NewsPagesCarryTheShareText) {
    for (const char* path : {"/api/KXShopNews/11", "/api/KXShopNews/13"}) {
        auto res = client->Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 200);
        EXPECT_NE(res->get_header_value("Content-Type").find("text/html"), std::string::npos);
        auto at = res->body.find("id=\"sharetext\"");
        ASSERT_NE(at, std::string::npos) << path;
        // Takes the text between the share element's closing > and the next tag, and that text
        // must contain a | separator.
        auto text = res->body.substr(res->body.find('>', at) + 1);
        text = text.substr(0, text.find('<'));
        EXPECT_NE(text.find('|'), std::string::npos) << text;
        // One heading names the page; the body does not repeat it.
        auto title = res->body.substr(res->body.find("<h1>") + 4);
        title = title.substr(0, title.find('<'));
        // The first and last places where the h1 text ends an element whose closing tag starts
        // with </h must coincide, so that text heads exactly one such element.
        EXPECT_EQ(res->body.find(">" + title + "</h"), res->body.rfind(">" + title + "</h")) << path;
    }
    auto missing = client->Get("/api/KXShopNews/99");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}
