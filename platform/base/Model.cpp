/*
 * Converts loose JSON values into the typed members listed in a Model's key map. lookup finds the
 * value by whole key or by dotted path. An assign overload for the member's type then converts it,
 * leaving the member unchanged when the value's kind cannot be read as that type. Integers are
 * clamped to the member's range and floats are truncated toward zero, so an oversized number never
 * reaches an undefined cast.
 */
#include "platform/base/Model.h"

#include "platform/base/Format.h"
#include "platform/base/Str.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace base {

namespace {

// A finite double truncated toward zero into [lo, hi]; nothing for NaN.
std::optional<long long> truncated(double d, long long lo, long long hi) {
    if (std::isnan(d)) return std::nullopt;
    // Comparing in double before casting keeps the cast defined: 1e300 gives hi, 3.9 gives 3 and
    // -2.7 gives -2. Infinities land on hi or lo.
    if (d >= static_cast<double>(hi)) return hi;
    if (d <= static_cast<double>(lo)) return lo;
    return static_cast<long long>(d);
}

std::optional<long long> integerOf(const Json& v, long long lo, long long hi) {
    switch (v.type()) {
        case Json::value_t::number_integer: {
            long long x = v.get<long long>();
            return x < lo ? lo : x > hi ? hi : x;
        }
        case Json::value_t::number_unsigned: {
            unsigned long long x = v.get<unsigned long long>();
            // Only the upper bound is checked, because every caller here passes a negative lo. For
            // an int member, 5000000000 gives INT_MAX.
            return x > static_cast<unsigned long long>(hi) ? hi : static_cast<long long>(x);
        }
        case Json::value_t::number_float: return truncated(v.get<double>(), lo, hi);
        // true reads as 1 and false as 0.
        case Json::value_t::boolean: return v.get<bool>() ? 1 : 0;
        case Json::value_t::string: {
            long long x = Str::longLongValue(v.get_ref<const std::string&>());
            // Text goes through Str::longLongValue and is then clamped like an integer.
            return x < lo ? lo : x > hi ? hi : x;
        }
        default: return std::nullopt;
    }
}

std::optional<double> doubleOf(const Json& v) {
    switch (v.type()) {
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return v.get<double>();
        case Json::value_t::number_float: {
            double d = v.get<double>();
            // NaN counts as unreadable, so the member keeps its default.
            if (std::isnan(d)) return std::nullopt;
            return d;
        }
        case Json::value_t::boolean: return v.get<bool>() ? 1.0 : 0.0;
        case Json::value_t::string: return Str::doubleValue(v.get_ref<const std::string&>());
        default: return std::nullopt;
    }
}

}  // namespace

const Json* ModelValue::lookup(const Json& object, const std::string& path) {
    if (!object.is_object()) return nullptr;
    // A literal key that contains dots wins over a nested path. For
    // {"msg.latitude":1,"msg":{"latitude":2}}, the path "msg.latitude" finds 1.
    auto whole = object.find(path);
    if (whole != object.end()) return &*whole;
    const Json* at = &object;
    size_t start = 0;
    for (;;) {
        size_t dot = path.find('.', start);
        // Each segment between dots is one key: "msg.latitude" looks up "msg" and then "latitude"
        // inside it.
        std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // A path that runs into a non-object, such as a number at "msg", gives nullptr.
        if (!at->is_object()) return nullptr;
        auto it = at->find(key);
        if (it == at->end()) return nullptr;
        at = &*it;
        if (dot == std::string::npos) return at;
        start = dot + 1;
    }
}

void ModelValue::assign(std::optional<std::string>& out, const Json& v) {
    // Objects and arrays leave the text unset. Numbers and bools take describe's text, so 0 gives
    // "0".
    if (v.is_string() || v.is_number() || v.is_boolean()) out = describe(v);
}

void ModelValue::assign(int& out, const Json& v) {
    if (auto x = integerOf(v, INT_MIN, INT_MAX)) out = static_cast<int>(*x);
}

void ModelValue::assign(long long& out, const Json& v) {
    if (auto x = integerOf(v, LLONG_MIN, LLONG_MAX)) out = *x;
}

void ModelValue::assign(float& out, const Json& v) {
    // Clamping to ±FLT_MAX keeps the narrowing cast defined; 1e300 becomes FLT_MAX.
    if (auto d = doubleOf(v)) out = static_cast<float>(std::clamp(*d, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

void ModelValue::assign(double& out, const Json& v) {
    if (auto d = doubleOf(v)) out = std::clamp(*d, -DBL_MAX, DBL_MAX);
}

void ModelValue::assign(bool& out, const Json& v) {
    switch (v.type()) {
        case Json::value_t::boolean: out = v.get<bool>(); break;
        case Json::value_t::number_integer: out = v.get<long long>() != 0; break;
        case Json::value_t::number_unsigned: out = v.get<unsigned long long>() != 0; break;
        case Json::value_t::number_float: {
            double d = v.get<double>();
            // NaN leaves the flag unchanged. Any other nonzero number, including -0.5, reads as
            // true.
            if (!std::isnan(d)) out = d != 0.0;
            break;
        }
        case Json::value_t::string: out = Str::boolValue(v.get_ref<const std::string&>()); break;
        default: break;
    }
}

// Any kind is taken as is, including arrays and objects.
void ModelValue::assign(Json& out, const Json& v) { out = v; }

}  // namespace base
