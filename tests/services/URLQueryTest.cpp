/*
 * Checks that URLQuery::build percent-encodes values so they come back unchanged from parse, and
 * that parse turns any query into a map without throwing.
 */
#include "platform/services/URLQuery.h"

#include <gtest/gtest.h>

using services::URLQuery;

namespace {

TEST(URLQueryTest, BuildsAndParsesBack) {
    std::string built = URLQuery::build({{"share", "{\"t\":\"标题 & =?\"}"}, {"id", "7"}, {"empty", ""}});
    // Spaces, braces, quotes and '?' are all encoded, and parse drops the '#part' fragment.
    EXPECT_EQ(built.find_first_of(" {}\"?"), std::string::npos) << built;
    auto parsed = URLQuery::parse("scheme://host/path?" + built + "#part");
    EXPECT_EQ(parsed["share"], "{\"t\":\"标题 & =?\"}");
    EXPECT_EQ(parsed["id"], "7");
    EXPECT_EQ(parsed["empty"], "");
}

TEST(URLQueryTest, OddQueriesNeverThrow) {
    struct Case {
        const char* url;
        std::map<std::string, std::string> items;
    } cases[] = {
        {"x://h", {}},
        {"x://h?", {}},
        {"x://h?&&a", {{"a", ""}}},
        {"x://h?a=1&a=2", {{"a", "2"}}},
        {"x://h?a=%zz%4", {{"a", "%zz%4"}}},
        {"x://h?a=%41%", {{"a", "A%"}}},
        {"x://h?a=b=c", {{"a", "b=c"}}},
        {"x://h?%00=%00", {{std::string(1, '\0'), std::string(1, '\0')}}},
    };
    // Later duplicates win, broken escapes stay as text, only the first '=' splits, and %00
    // decodes to a NUL byte.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(URLQuery::parse(c.url), c.items);
    }
}

}  // namespace
