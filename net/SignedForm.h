#pragma once
#include "platform/base/Json.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A signed request's fields, written once: the canonical string ("a=1&b=2&key=<key>", names in
// ascending order, raw values), its sign and the form the request layer sends (the fields plus
// "sign") all come from the same list, so the sign and the form can never drift apart.
class SignedForm {
public:
    // Signed with the per-user key of this number.
    static SignedForm forNumber(std::string_view number);
    explicit SignedForm(std::string userKey) : userKey_(std::move(userKey)) {}

    // A field that is signed and sent.
    SignedForm& field(std::string name, std::string value);
    // A field that is sent but not part of the sign.
    SignedForm& unsignedField(std::string name, base::Json value);

    std::string canonical() const;
    std::string sign() const;
    base::Json form() const;

private:
    std::string userKey_;
    std::vector<std::pair<std::string, std::string>> signed_;
    std::vector<std::pair<std::string, base::Json>> unsigned_;
};
