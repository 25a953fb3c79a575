/*
 * Keeps signed and unsigned fields in separate lists and builds the canonical string, the sign and
 * the form from them. The form writes the signed fields, then the unsigned ones, then "sign". A
 * later write to the same name overwrites an earlier one, so "sign" always holds the computed
 * sign.
 */
#include "net/SignedForm.h"

#include "net/RequestSigner.h"

SignedForm SignedForm::forNumber(std::string_view number) { return SignedForm(RequestSigner::userKey(number)); }

SignedForm& SignedForm::field(std::string name, std::string value) {
    signed_.emplace_back(std::move(name), std::move(value));
    return *this;
}

SignedForm& SignedForm::unsignedField(std::string name, base::Json value) {
    unsigned_.emplace_back(std::move(name), std::move(value));
    return *this;
}

std::string SignedForm::canonical() const { return RequestSigner::canonical(signed_, userKey_); }

std::string SignedForm::sign() const { return RequestSigner::sign(signed_, userKey_); }

base::Json SignedForm::form() const {
    base::Json form = base::Json::object();
    // Signed values go out as JSON strings, while unsigned ones keep their own JSON type.
    for (const auto& [name, value] : signed_) form[name] = value;
    for (const auto& [name, value] : unsigned_) form[name] = value;
    form["sign"] = sign();
    return form;
}
