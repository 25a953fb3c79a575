/*
 * Tests check the configuration bundle, the masking of secrets in the log, and the JSON parse
 * helpers that never throw. The bundle test writes an info file into a temporary folder. It loads
 * the file, puts overrides on top and resolves resource paths. It then reloads the bundle, first
 * from a folder named in an environment variable and then from the default location. The log test
 * records lines while one nested answer is logged three ways, and it checks that secret fields
 * show only a mask, both in the recorded lines and in the log file.
 */
#include "platform/base/Bundle.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using base::Bundle;
using base::Json;
using base::JsonText;
using base::Log;

namespace {

TEST(BundleTest, ReadsInfoAndAppliesOverrides) {
    TestDataFolder data;
    // The info file holds a string, a number and an object, so each kind gets a lookup: the number
    // comes back as its text, and the object and the absent key both come back as an empty string.
    std::ofstream(data.path() / "Info.json") << R"({"BackendBaseURL":"http://a:1","HttpConnectTimeout":10,"Bad":{}})";
    auto& bundle = Bundle::main();
    bundle.loadFrom(data.path());
    EXPECT_EQ(bundle.stringForKey("BackendBaseURL"), "http://a:1");
    EXPECT_EQ(bundle.stringForKey("HttpConnectTimeout"), "10");
    EXPECT_EQ(bundle.stringForKey("Bad"), "");
    EXPECT_EQ(bundle.stringForKey("Missing"), "");

    bundle.setOverride("BackendBaseURL", "http://127.0.0.1:9");
    // An override of nullptr removes the key from the merged dictionary instead of storing a null,
    // as the contains check below shows.
    bundle.setOverride("HttpConnectTimeout", nullptr);
    EXPECT_EQ(bundle.stringForKey("BackendBaseURL"), "http://127.0.0.1:9");
    EXPECT_EQ(bundle.infoDictionary()["BackendBaseURL"], "http://127.0.0.1:9");
    EXPECT_FALSE(bundle.infoDictionary().contains("HttpConnectTimeout"));
    // Clearing the overrides brings back the values read from the file.
    bundle.clearOverrides();
    EXPECT_EQ(bundle.stringForKey("BackendBaseURL"), "http://a:1");

    std::ofstream(data.path() / "logo.svg") << "<svg/>";
    EXPECT_EQ(bundle.pathForResource("logo", "svg"), data.path() / "logo.svg");
    EXPECT_EQ(bundle.pathForResource("none", "svg"), std::filesystem::path());
    // A name that climbs out of the resource folder with ".." gives an empty path, even though the
    // file it points at exists.
    EXPECT_EQ(bundle.pathForResource("../Info", "json"), std::filesystem::path());

    ::setenv("MORVELA_RESOURCES", data.path().c_str(), 1);  // the setting comes first
    // With the variable set, load() reads from that folder. The variable is unset before the
    // checks, so the resource path is kept by load and not looked up again later.
    bundle.load();
    ::unsetenv("MORVELA_RESOURCES");
    EXPECT_EQ(bundle.resourcePath(), data.path());
    EXPECT_EQ(bundle.stringForKey("BackendBaseURL"), "http://a:1");

    // With no variable set, load() falls back to the default bundle, which must carry a non-empty
    // version string.
    bundle.load();  // the project's own bundle
    EXPECT_FALSE(bundle.stringForKey("CFBundleShortVersionString").empty());
}

TEST(BundleTest, JoinURLUsesExactlyOneSlash) {
    // Repeated slashes at the joint become one slash. An empty path still adds a trailing slash,
    // and an empty base returns the path unchanged.
    struct { const char* base; const char* path; const char* joined; } cases[] = {
        {"http://h", "api/Login", "http://h/api/Login"},
        {"http://h/", "api/Login", "http://h/api/Login"},
        {"http://h//", "//api/Login", "http://h/api/Login"},
        {"http://h", "/Image/shop/a.jpg", "http://h/Image/shop/a.jpg"},
        {"http://h/x", "", "http://h/x/"},
        {"", "api/x", "api/x"},
    };
    for (const auto& c : cases) EXPECT_EQ(Bundle::joinURL(c.base, c.path), c.joined) << c.base << " + " << c.path;
}

TEST(LogTest, SecretsAreMaskedWhereverADictionaryIsLogged) {
    TestDataFolder data;
    // Secrets sit at the top level, inside an object and inside an object within an array, so
    // masking has to reach into both kinds of container.
    Json answer = Json::parse(R"({"retvalue":1,"token":"T0K","msg":{"password":"pw","list":[{"paypass":"123456","sign":"abc","name":"n"}]}})");
    Log::Capture log;
    // The same data is logged as a JSON value, as its dumped text and as pretty-printed text, so
    // masking must work on plain strings as well as on values.
    Log::format("answer %@", answer);
    Log::format("text %@", answer.dump());
    Log::write(JsonText::pretty(answer));
    for (const auto& line : log.lines()) {
        // The password is searched for with its quotes, so only the value counts as a leak.
        for (const char* secret : {"T0K", "\"pw\"", "123456", "abc"}) EXPECT_EQ(line.find(secret), std::string::npos) << line;
        EXPECT_NE(line.find("***"), std::string::npos) << line;
    }
    EXPECT_TRUE(log.contains("name"));
    // Masking keeps fields that are not secret, including numbers, unchanged.
    EXPECT_EQ(JsonText::masked(answer)["msg"]["list"][0]["name"], "n");
    EXPECT_EQ(JsonText::masked(answer)["retvalue"], 1);

    // The file in <data>/Logs/ gets the same lines.
    std::ifstream in(data.path() / "Logs" / "morvela.log");
    // The whole file is read into one string, so later searches cover every line.
    std::stringstream file;
    file << in.rdbuf();
    EXPECT_NE(file.str().find("answer {"), std::string::npos);
    EXPECT_EQ(file.str().find("T0K"), std::string::npos);
}

TEST(JsonTextTest, ParsesWithoutThrowing) {
    // For input that is not an object, is cut short, is empty or is not valid UTF-8, parseObject
    // returns an empty result instead of throwing.
    EXPECT_EQ(JsonText::parseObject(R"({"a":1})")->at("a"), 1);
    EXPECT_FALSE(JsonText::parseObject("[1]"));
    EXPECT_FALSE(JsonText::parseObject("{\"a\":"));
    EXPECT_FALSE(JsonText::parseObject(""));
    EXPECT_FALSE(JsonText::parseObject("\xFF"));
    EXPECT_EQ(*JsonText::parse("[1]"), Json::array({1}));
    // A number above the signed 64-bit range keeps its exact unsigned value and does not become a
    // double.
    EXPECT_EQ(*JsonText::parse("12345678901234567890"), Json(12345678901234567890ULL));
    EXPECT_FALSE(JsonText::parse(std::string(100000, '[')));  // nesting too deep to print safely
    EXPECT_EQ(JsonText::pretty(Json{{"s", "\xFF"}}).find('\xFF'), std::string::npos);  // bad UTF-8 never throws
}

}  // namespace
