/*
 * Tests URLCache, which keeps HTTP answers in memory and, once useDataFolder is given, also as one
 * file per address under Caches/URLCache, named by URLCache::keyFor. Each test gets a fresh
 * temporary folder, and responses are built with the answer helper. The cases cover reloading from
 * disk in a new instance, hashed file names, refusing failures and no-store answers, memory and
 * disk limits, damaged files, and the shared cache placed in the phone's data folder.
 */
#include "platform/services/URLCache.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdlib.h>

using services::HttpResponse;
using services::URLCache;

namespace {

// Any status outside 200..299 also gets a BadStatus error, so the answer looks like a real failure
// to the cache.
HttpResponse answer(std::string body, long status = 200, services::HttpHeaders headers = {}) {
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    response.headers = std::move(headers);
    if (status < 200 || status > 299) response.error = {services::HttpErrorKind::BadStatus, "bad"};
    return response;
}

class URLCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "urlcache-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place and creates the folder; data() gives it the
        // writable buffer it needs.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dataDir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    std::vector<std::string> files() const {
        std::vector<std::string> names;
        // directory_iterator throws on a missing folder, so the tests call this only after the
        // cache has made it.
        for (const auto& item : std::filesystem::directory_iterator(dataDir / "Caches" / "URLCache")) {
            names.push_back(item.path().filename().string());
        }
        return names;
    }

    std::filesystem::path dataDir;
};

TEST_F(URLCacheTest, StoredAnswersComeBackFromMemoryAndFromDiskAfterARestart) {
    const std::string url = "http://127.0.0.1:8080/api/KXShopNews/11?a=1";
    // 22 bytes: the explicit length keeps the embedded NUL, so the round trip checks binary bodies
    // (店 is three bytes in UTF-8).
    std::string body("<html>店\0bytes</html>", 22);
    {
        URLCache cache;
        cache.useDataFolder(dataDir);
        ASSERT_TRUE(cache.storeResponse(url, answer(body, 200, {{"Content-Type", "text/html"}})));
        auto hit = cache.cachedResponse(url);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->body, body);
    }
    // A new instance on the same folder starts with empty memory, so this hit, headers included,
    // comes from disk.
    URLCache reopened;
    reopened.useDataFolder(dataDir);
    auto hit = reopened.cachedResponse(url);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->status, 200);
    EXPECT_EQ(hit->body, body);
    ASSERT_EQ(hit->headers.size(), 1u);
    EXPECT_EQ(hit->headers[0].second, "text/html");
    // A different query gives a different key and so a miss.
    EXPECT_FALSE(reopened.cachedResponse(url + "&b=2"));
}

TEST_F(URLCacheTest, FileNamesAreHashesNeverTextFromTheAddress) {
    URLCache cache;
    cache.useDataFolder(dataDir);
    // Path-like pieces in the address never reach the file system; the only file is the hex key
    // plus .cache.
    const std::string url = "http://host/../../etc/passwd?x=/tmp/evil";
    ASSERT_TRUE(cache.storeResponse(url, answer("x")));
    ASSERT_EQ(files(), std::vector<std::string>{URLCache::keyFor(url) + ".cache"});
    EXPECT_EQ(URLCache::keyFor(url).find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dataDir / "etc"));
}

TEST_F(URLCacheTest, FailuresAndNoStoreAnswersAreNotKept) {
    URLCache cache;
    cache.useDataFolder(dataDir);
    struct Case {
        HttpResponse response;
        bool kept;
    } cases[] = {
        {answer("ok"), true},
        {answer("missing", 404), false},
        {answer("broken", 500), false},
        {answer("private", 200, {{"cache-control", "No-Store, max-age=0"}}), false},
    };
    // In the last case, Cache-Control is matched regardless of case and inside a list, so No-Store
    // among other directives is enough to refuse the answer.
    int n = 0;
    for (const auto& c : cases) {
        std::string url = "http://h/" + std::to_string(n++);
        EXPECT_EQ(cache.storeResponse(url, c.response), c.kept) << url;
        EXPECT_EQ(cache.cachedResponse(url).has_value(), c.kept) << url;
    }
    // A later failure for a cached address drops the old answer.
    EXPECT_FALSE(cache.storeResponse("http://h/0", answer("gone", 500)));
    EXPECT_FALSE(cache.cachedResponse("http://h/0"));
}

TEST_F(URLCacheTest, RemoveAllEmptiesMemoryAndDisk) {
    URLCache cache;
    cache.useDataFolder(dataDir);
    cache.storeResponse("http://h/a", answer("a"));
    cache.storeResponse("http://h/b", answer("b"));
    EXPECT_GT(cache.diskUsage(), 0u);
    cache.removeAllCachedResponses();
    EXPECT_EQ(cache.memoryUsage(), 0u);
    EXPECT_EQ(cache.diskUsage(), 0u);
    EXPECT_FALSE(cache.cachedResponse("http://h/a"));
    EXPECT_TRUE(files().empty());
}

TEST_F(URLCacheTest, MemoryKeepsTheMostRecentlyUsedWithinItsCapacity) {
    // Five 80-byte bodies do not all fit in 400 bytes, so the least recently used entry goes.
    // Reading 1 puts it ahead of 2, which is then the one dropped.
    URLCache cache(400, 0);  // memory only in effect: nothing fits on disk
    std::string body(80, 'x');
    cache.storeResponse("http://h/1", answer(body));
    cache.storeResponse("http://h/2", answer(body));
    cache.storeResponse("http://h/3", answer(body));
    ASSERT_TRUE(cache.cachedResponse("http://h/1"));  // 1 is now the most recent
    cache.storeResponse("http://h/4", answer(body));
    cache.storeResponse("http://h/5", answer(body));
    EXPECT_LE(cache.memoryUsage(), 400u);
    EXPECT_TRUE(cache.cachedResponse("http://h/1"));
    EXPECT_FALSE(cache.cachedResponse("http://h/2"));
    EXPECT_TRUE(cache.cachedResponse("http://h/5"));
    // An entry over a quarter of the 400 bytes (100 here) is refused outright rather than pushing
    // everything else out.
    EXPECT_FALSE(cache.storeResponse("http://h/big", answer(std::string(200, 'y'))));  // over a quarter
}

TEST_F(URLCacheTest, DiskStaysWithinItsCapacity) {
    // 30 bodies of 900 bytes add up to 27000 bytes against a 10000-byte limit, so older files are
    // removed while the newest stays.
    URLCache cache(0, 10000);
    cache.useDataFolder(dataDir);
    for (int i = 0; i < 30; ++i) cache.storeResponse("http://h/" + std::to_string(i), answer(std::string(900, 'z')));
    EXPECT_LE(cache.diskUsage(), 10000u);
    EXPECT_TRUE(cache.cachedResponse("http://h/29"));
}

TEST_F(URLCacheTest, DamagedFileIsAMissAndIsRemoved) {
    URLCache cache;
    cache.useDataFolder(dataDir);
    const std::string url = "http://h/page";
    std::filesystem::path file = dataDir / "Caches" / "URLCache" / (URLCache::keyFor(url) + ".cache");
    // A file that cannot be parsed, under the right name, reads as a miss and is deleted so it
    // does not fail again.
    std::ofstream(file) << "{not json\nbody";
    EXPECT_FALSE(cache.cachedResponse(url));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(URLCacheDataFolder, SharedCacheLivesInThePhonesDataFolder) {
    TestDataFolder data;
    URLCache& cache = URLCache::shared();
    // The shared cache follows the TestDataFolder created in this test.
    EXPECT_EQ(cache.directory(), data.path() / "Caches" / "URLCache");
    ASSERT_TRUE(cache.storeResponse("http://h/shared", answer("s")));
    EXPECT_TRUE(std::filesystem::exists(cache.directory() / (URLCache::keyFor("http://h/shared") + ".cache")));
    cache.removeAllCachedResponses();
    EXPECT_FALSE(cache.cachedResponse("http://h/shared"));
}

}  // namespace
