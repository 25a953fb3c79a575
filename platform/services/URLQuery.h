#pragma once
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace services {

// The query of a URL the phone's apps hand each other ("a=1&b=x%20y"): values percent-encoded
// on the way out (HttpClient::percentEncode) and decoded on the way in.
class URLQuery {
public:
    static std::string build(const std::vector<std::pair<std::string, std::string>>& items);
    // The part after the first "?" of `url` (none without one) up to a "#", "+" kept as is;
    // a later repeat of a name wins; a broken escape is kept as text.
    static std::map<std::string, std::string> parse(std::string_view url);
    static std::string decode(std::string_view text);
};

}  // namespace services
