/*
 * Decodes JSON text without throwing and makes log-ready copies in which the values of secret keys
 * are replaced by "***". Parsing first rejects text nested deeper than kMaxDepth using a raw
 * bracket count, then runs a non-throwing nlohmann parse. Masking walks the value recursively
 * under the same depth cap.
 */
#include "platform/base/Json.h"

#include <array>
#include <cctype>

namespace base {

namespace {

// Deeper nesting than any answer has; printing and copying recurse, so refuse it up front.
constexpr int kMaxDepth = 200;

// Counts brackets outside string literals only. A backslash skips the next character, so an
// escaped quote does not end the string; for example, "[\"[[\"]" reaches depth 1 only.
bool tooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return true;
        } else if (c == ']' || c == '}') --depth;
    }
    return false;
}

// Matches the whole key, ignoring case: "Token" and "PASSWORD" match, while "tokens" fails the
// length check.
bool isSecretKey(const std::string& key) {
    static const std::array<std::string_view, 4> secrets{"token", "password", "paypass", "sign"};
    for (auto s : secrets) {
        if (s.size() != key.size()) continue;
        bool same = true;
        for (size_t i = 0; i < s.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(key[i])) == s[i];
        if (same) return true;
    }
    return false;
}

Json maskedAt(const Json& value, int depth) {
    // Past the cap the subtree becomes the text "…" instead of being walked further.
    if (depth > kMaxDepth) return "…";
    if (value.is_object()) {
        Json out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it)
            out[it.key()] = isSecretKey(it.key()) ? Json("***") : maskedAt(it.value(), depth + 1);
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& v : value) out.push_back(maskedAt(v, depth + 1));
        return out;
    }
    return value;
}

}  // namespace

std::optional<Json> JsonText::parse(std::string_view text) {
    if (tooDeep(text)) return std::nullopt;
    try {
        // The false argument makes a decoding error return a discarded value instead of throwing.
        Json v = Json::parse(text.begin(), text.end(), nullptr, false);
        if (v.is_discarded()) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<Json> JsonText::parseObject(std::string_view text) {
    auto v = parse(text);
    if (!v || !v->is_object()) return std::nullopt;
    return v;
}

std::string JsonText::pretty(const Json& value) {
    // The replace handler writes invalid UTF-8 as U+FFFD instead of throwing from dump.
    return masked(value).dump(2, ' ', false, Json::error_handler_t::replace);
}

Json JsonText::masked(const Json& value) { return maskedAt(value, 0); }

}  // namespace base
