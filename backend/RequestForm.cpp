/*
 * Looks each field up among the parameters first, then among multipart parts. integer and number
 * accept a field only when its whole text parses.
 */
#include "backend/RequestForm.h"

#include <httplib.h>

#include <charconv>
#include <cmath>

bool RequestForm::has(const std::string& name) const {
    return req_.has_param(name.c_str()) || req_.has_file(name.c_str());
}

std::string RequestForm::field(const std::string& name) const {
    // When a name is both a parameter and a part, the parameter wins.
    if (req_.has_param(name.c_str())) return req_.get_param_value(name.c_str());
    if (req_.has_file(name.c_str())) return req_.get_file_value(name.c_str()).content;
    return {};
}

bool RequestForm::anyLongerThan(std::span<const char* const> names, size_t bytes) const {
    for (const char* name : names)
        if (field(name).size() > bytes) return true;
    return false;
}

std::optional<long long> RequestForm::integer(const std::string& name) const {
    auto text = field(name);
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12a", " 12", "" and out-of-range values all give nothing; "-3" passes.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> RequestForm::number(const std::string& name) const {
    auto text = field(name);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // isfinite refuses "inf" and "nan", which from_chars would otherwise return.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}
