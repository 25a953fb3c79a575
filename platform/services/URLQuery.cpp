/*
 * Builds a query string from name/value pairs through HttpClient::percentEncode, and parses one
 * back into a sorted map using its own decoder.
 */
#include "platform/services/URLQuery.h"

#include "platform/services/HttpClient.h"

namespace services {

namespace {

int hexValue(char c) {
    // Returns -1 for anything that is not a hex digit, and decode relies on that to spot a broken
    // escape.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string URLQuery::build(const std::vector<std::pair<std::string, std::string>>& items) {
    std::string out;
    for (const auto& [name, value] : items) {
        // The separator goes only between items, so an empty list gives "".
        if (!out.empty()) out += '&';
        out += HttpClient::percentEncode(name) + "=" + HttpClient::percentEncode(value);
    }
    return out;
}

std::map<std::string, std::string> URLQuery::parse(std::string_view url) {
    std::map<std::string, std::string> items;
    size_t question = url.find('?');
    if (question == std::string_view::npos) return items;
    std::string_view query = url.substr(question + 1);
    // A fragment is cut off before splitting. Example: "x?a=1&&b#c" gives a→"1" and b→"", and the
    // empty item between "&&" is skipped.
    if (size_t hash = query.find('#'); hash != std::string_view::npos) query = query.substr(0, hash);
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view item = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (item.empty()) continue;
        size_t equals = item.find('=');
        std::string name = decode(item.substr(0, equals));
        // A name without '=' maps to an empty value.
        items[name] = equals == std::string_view::npos ? std::string() : decode(item.substr(equals + 1));
    }
    return items;
}

std::string URLQuery::decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // An escape needs two hex digits that really follow it. Example: "%41" becomes "A", while
        // "%4" and "%zz" stay as text.
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace services
