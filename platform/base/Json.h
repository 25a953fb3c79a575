#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// The platform's dictionary/array/number/string value: what JSON decodes to and what
// user settings, notifications and request fields carry.
using Json = nlohmann::json;

class JsonText {
public:
    // A value when the text is a JSON object; nothing otherwise. Never throws.
    static std::optional<Json> parseObject(std::string_view text);
    // Any JSON value; nothing on a decoding error. Never throws.
    static std::optional<Json> parse(std::string_view text);
    // Indented text for logs; keys "token", "password", "paypass" and "sign" show "***".
    static std::string pretty(const Json& value);
    // A copy with the secret keys above masked, at any depth.
    static Json masked(const Json& value);
};

}  // namespace base
