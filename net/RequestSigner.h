#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Building blocks of a signed request: the per-user key, the canonical string and its sign.
class RequestSigner {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    // MD5 of the number exactly as typed or stored, followed by the bundle's "SigningSalt".
    static std::string userKey(std::string_view number);
    // "a=1&b=2&key=<userKey>": pairs in ascending ASCII order of their names, raw values.
    static std::string canonical(Fields fields, std::string_view userKey);
    // The form field "sign" for those fields.
    static std::string sign(Fields fields, std::string_view userKey);
};
