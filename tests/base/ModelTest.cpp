/*
 * Tests cover the model layer, which fills a struct's fields from a JSON object through a key map
 * of member pointers. A field keeps its default when its key is absent or null, or when the value
 * has a kind that cannot convert. Numbers, numeric strings and booleans convert across field
 * types, with truncation and saturation. A dotted key reaches into nested objects. A random
 * generator with a fixed seed then feeds thousands of arbitrary JSON values to check that only
 * objects produce a model and that the floating fields stay finite.
 */
#include "platform/base/Model.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <bit>
#include <random>

using base::Json;
using base::ModelValue;

namespace {

// Every numeric default is -7, which shows when a conversion left a field alone.
struct Sample : base::Model<Sample> {
    std::optional<std::string> text;
    int i = -7;
    long long ll = -7;
    float f = -7;
    double d = -7;
    bool b = false;
    Json raw;
    std::optional<std::string> nested;
    // The map is a function-local static, built once on first use. The dotted key reads a value
    // two objects deep.
    static const base::KeyMap<Sample>& keyMap() {
        static const base::KeyMap<Sample> map{{"text", &Sample::text}, {"i", &Sample::i},   {"ll", &Sample::ll},
                                              {"f", &Sample::f},       {"d", &Sample::d},   {"b", &Sample::b},
                                              {"raw", &Sample::raw},   {"msg.inner.value", &Sample::nested}};
        return map;
    }
};

TEST(ModelTest, ConversionTable) {
    struct Row {
        Json value;
        std::optional<std::string> text;
        int i;
        long long ll;
        double d;
        bool b;
    };
    const std::optional<std::string> none;
    // Each row feeds one value to every field. " 3.5元" gives 3 and 3.5, since a leading number is
    // read and the rest is ignored. The string "true" gives 0 but a true bool. 9007199254740993
    // loses its last bit as a double and clamps to INT_MAX as an int.
    const Row rows[] = {
        {0, "0", 0, 0, 0, false},
        {1.5, "1.5", 1, 1, 1.5, true},
        {-2.7, "-2.7", -2, -2, -2.7, true},
        {"12", "12", 12, 12, 12, true},
        {" 3.5元", " 3.5元", 3, 3, 3.5, true},
        {"abc", "abc", 0, 0, 0, false},
        {"true", "true", 0, 0, 0, true},
        {true, "1", 1, 1, 1, true},
        {9007199254740993LL, "9007199254740993", INT_MAX, 9007199254740993LL, 9007199254740992.0, true},
        {-9007199254740993LL, "-9007199254740993", INT_MIN, -9007199254740993LL, -9007199254740992.0, true},
        {ULLONG_MAX, "18446744073709551615", INT_MAX, LLONG_MAX, 18446744073709551615.0, true},
        {1e300, "1e+300", INT_MAX, LLONG_MAX, 1e300, true},
        {-1e300, "-1e+300", INT_MIN, LLONG_MIN, -1e300, true},
        // Wrong kinds leave the defaults.
        {Json::object(), none, -7, -7, -7, false},
        {Json::array({1}), none, -7, -7, -7, false},
    };
    for (const auto& r : rows) {
        auto m = Sample::fromJson(Json{{"text", r.value}, {"i", r.value}, {"ll", r.value}, {"f", r.value},
                                       {"d", r.value}, {"b", r.value}, {"raw", r.value}});
        ASSERT_TRUE(m);
        SCOPED_TRACE(r.value.dump());
        EXPECT_EQ(m->text, r.text);
        EXPECT_EQ(m->i, r.i);
        EXPECT_EQ(m->ll, r.ll);
        EXPECT_DOUBLE_EQ(m->d, r.d);
        EXPECT_EQ(m->b, r.b);
        // The raw Json field keeps the value unchanged, whatever its kind.
        EXPECT_EQ(m->raw, r.value);
        // The float field is only required to be finite, since float rounding varies from row to
        // row.
        EXPECT_TRUE(std::isfinite(m->f));
    }
    auto f = Sample::fromJson(Json{{"f", 1e300}});
    EXPECT_EQ(f->f, FLT_MAX);  // saturates instead of becoming infinite
}

TEST(ModelTest, PathsNullsAndNonObjects) {
    auto m = Sample::fromJson(Json::parse(R"({"msg":{"inner":{"value":"deep"}},"text":null,"unknown":1})"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->nested, "deep");
    EXPECT_EQ(m->text, std::nullopt);
    EXPECT_EQ(m->i, -7);

    EXPECT_FALSE(Sample::fromJson(Json::array()));
    EXPECT_FALSE(Sample::fromJson(Json("text")));
    EXPECT_FALSE(Sample::fromJson(static_cast<const Json*>(nullptr)));
    // A path that meets a non-object partway leaves only that field empty, while the model as a
    // whole still builds.
    EXPECT_FALSE(Sample::fromJson(Json::parse(R"({"msg":"flat"})"))->nested);
    EXPECT_FALSE(Sample::fromJson(Json::parse(R"({"msg":{"inner":[1]}})"))->nested);

    Json dotted{{"a.b", 1}, {"a", {{"b", 2}}}};
    EXPECT_EQ(*ModelValue::lookup(dotted, "a.b"), 1);  // a literal dotted key wins
    // An empty segment and an empty path find nothing, and so does a root that is not an object.
    EXPECT_EQ(ModelValue::lookup(dotted, "a..b"), nullptr);
    EXPECT_EQ(ModelValue::lookup(dotted, ""), nullptr);
    EXPECT_EQ(ModelValue::lookup(Json(5), "a"), nullptr);
}

// Builds a random JSON value. Past depth 4 only leaf kinds 0 to 2 are drawn, which ends the
// recursion.
Json randomValue(std::mt19937_64& rng, int depth) {
    static const Json odd[] = {Json(), true, false, 0, -1, LLONG_MIN, LLONG_MAX, ULLONG_MAX, 1e308, -1e308,
                               4.9e-324, -0.0, 2147483648.0, -2147483649.0, 0.5, "", " ", "-", "1e999", "-99999999999999999999",
                               "\xFF\xFE", "中文", "true", Json::object(), Json::array()};
    std::uniform_int_distribution<int> kind(0, depth > 4 ? 2 : 5);
    switch (kind(rng)) {
        case 0: return odd[rng() % std::size(odd)];
        case 1: return static_cast<long long>(rng());
        // The sign and mantissa bits are random, and the exponent is drawn below 0x7FF, the
        // all-ones exponent, so the double is never infinite or NaN.
        case 2: return std::bit_cast<double>((rng() & ~(0x7FFull << 52)) | ((rng() % 0x7FF) << 52));  // finite
        case 3: {
            Json a = Json::array();
            for (int k = static_cast<int>(rng() % 4); k > 0; --k) a.push_back(randomValue(rng, depth + 1));
            return a;
        }
        default: {
            // The keys are the model's field names and its path segments, so random objects often
            // hit real fields and partial paths.
            static const char* keys[] = {"text", "i", "ll", "f", "d", "b", "raw", "msg", "inner", "value"};
            Json o = Json::object();
            for (int k = static_cast<int>(rng() % 6); k > 0; --k) o[keys[rng() % std::size(keys)]] = randomValue(rng, depth + 1);
            return o;
        }
    }
}

TEST(ModelTest, NeverCrashesOnAnyJson) {
    // A fixed seed makes every run draw the same values.
    std::mt19937_64 rng(20261212);
    for (int n = 0; n < 20000; ++n) {
        Json v = randomValue(rng, 0);
        auto m = Sample::fromJson(v);
        EXPECT_EQ(static_cast<bool>(m), v.is_object());
        if (m) {
            EXPECT_TRUE(std::isfinite(m->f));
            EXPECT_TRUE(std::isfinite(m->d));
        }
    }
}

}  // namespace
