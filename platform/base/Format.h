#pragma once
#include "platform/base/Json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// One argument of a printf-style format, as the platform prints it.
class FormatArg {
public:
    FormatArg(const std::string& s) : value_(s) {}
    FormatArg(const char* s) : value_(s ? Json(s) : Json()) {}
    FormatArg(std::string_view s) : value_(std::string(s)) {}
    FormatArg(const std::optional<std::string>& s) : value_(s ? Json(*s) : Json()) {}
    FormatArg(int v) : value_(v) {}
    FormatArg(long v) : value_(v) {}
    FormatArg(long long v) : value_(v) {}
    FormatArg(unsigned v) : value_(v) {}
    FormatArg(unsigned long v) : value_(v) {}
    FormatArg(unsigned long long v) : value_(v) {}
    FormatArg(float v) : value_(v), isFloat_(true) {}
    FormatArg(double v) : value_(v) {}
    FormatArg(bool v) : value_(v) {}
    FormatArg(const Json& v) : value_(v) {}
    const Json& value() const { return value_; }
    bool isFloat() const { return isFloat_; }

private:
    Json value_;
    bool isFloat_ = false;  // "%@" of a float-made number prints its shortest float text
};

// "%@" (any value's text; nil prints "(null)"), "%d", "%i", "%zi", "%lu", "%ld", "%f", "%.Nf",
// "%s", "%%". Missing arguments print nothing; never throws.
std::string formatWithArgs(std::string_view fmt, const std::vector<FormatArg>& args);

template <class... A>
std::string stringWithFormat(std::string_view fmt, const A&... args) {
    return formatWithArgs(fmt, std::vector<FormatArg>{FormatArg(args)...});
}

// A value's "%@" text: strings as is, integers exactly, doubles shortest round-trip,
// containers in the platform's description form.
std::string describe(const Json& value);

}  // namespace base
