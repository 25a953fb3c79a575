/*
 * Derives the per-user key and the canonical string. The sign is the MD5 of that canonical string,
 * taken through DicModel's synchronous block.
 */
#include "net/RequestSigner.h"

#include "net/DicModel.h"
#include "net/NSStringMD5.h"
#include "platform/base/Bundle.h"

#include <algorithm>

std::string RequestSigner::userKey(std::string_view number) {
    std::string text(number);
    text += base::Bundle::main().stringForKey("SigningSalt");
    return NSStringMD5::MD5(text);
}

std::string RequestSigner::canonical(Fields fields, std::string_view userKey) {
    // stable_sort keeps duplicate names in the order they were added. Names compare bytewise, so
    // "B" sorts before "a".
    std::stable_sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (const auto& [name, value] : fields) {
        text += name;
        text += '=';
        text += value;
        text += '&';
    }
    // Each pair ends with '&', so "key=" follows directly. With no fields the text is just
    // "key=<userKey>".
    text += "key=";
    text += userKey;
    return text;
}

std::string RequestSigner::sign(Fields fields, std::string_view userKey) {
    std::string result;
    // The block runs before NSString returns, so result is filled by the time it is returned.
    DicModel::NSString(canonical(std::move(fields), userKey), [&](const std::string& s) { result = s; });
    return result;
}
