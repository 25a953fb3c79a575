#include "platform/base/Format.h"

#include "platform/base/Str.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

namespace base {

namespace {

// Nesting deeper than this prints "..." instead of recursing further.
constexpr int kMaxDescribeDepth = 100;
constexpr int kMaxFieldWidth = 1000;  // "%999999999d" must not allocate a gigabyte

long long toInteger(const Json& v) {
    switch (v.type()) {
        case Json::value_t::number_integer: return v.get<long long>();
        case Json::value_t::number_unsigned: return static_cast<long long>(v.get<unsigned long long>());
        case Json::value_t::number_float: {
            double d = v.get<double>();
            if (std::isnan(d)) return 0;
            // Floats outside long long's range are clamped, since casting them would be undefined;
            // NaN gives 0, and 3.9 truncates to 3.
            if (d >= 9.2233720368547758e18) return std::numeric_limits<long long>::max();
            if (d <= -9.2233720368547758e18) return std::numeric_limits<long long>::min();
            return static_cast<long long>(d);
        }
        case Json::value_t::boolean: return v.get<bool>() ? 1 : 0;
        case Json::value_t::string: return Str::longLongValue(v.get_ref<const std::string&>());
        default: return 0;
    }
}

double toDouble(const Json& v) {
    switch (v.type()) {
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return v.get<double>();
        case Json::value_t::boolean: return v.get<bool>() ? 1.0 : 0.0;
        case Json::value_t::string: return Str::doubleValue(v.get_ref<const std::string&>());
        default: return 0.0;
    }
}

bool plainWord(const std::string& s) {
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (!(std::isalnum(c) && c < 0x80) && c != '_' && c != '$' && c != '.' && c != '/' && c != ':') return false;
    return true;
}

std::string quoted(const std::string& s) {
    if (plainWord(s)) return s;
    std::string out = "\"";
    for (char c : s) {
        // Only quote, backslash and newline are escaped; say "hi" becomes "say \"hi\"".
        if (c == '"' || c == '\\') out += '\\', out += c;
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out + "\"";
}

void describeInto(std::string& out, const Json& v, int depth) {
    std::string pad(static_cast<size_t>(depth) * 4, ' ');
    std::string inner(static_cast<size_t>(depth + 1) * 4, ' ');
    // The depth cap stops runaway recursion on very deep values.
    if (depth > kMaxDescribeDepth) {
        out += "...";
    } else if (v.is_object()) {
        out += "{\n";
        for (auto it = v.begin(); it != v.end(); ++it) {
            // Each entry is printed as key = value; on its own line, one level deeper. For
            // example, {a:1} at depth 0 gives "{", "    a = 1;" and "}".
            out += inner + quoted(it.key()) + " = ";
            describeInto(out, it.value(), depth + 1);
            out += ";\n";
        }
        out += pad + "}";
    } else if (v.is_array()) {
        out += "(\n";
        for (size_t i = 0; i < v.size(); ++i) {
            out += inner;
            describeInto(out, v[i], depth + 1);
            // A comma separates elements, with none after the last one.
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += pad + ")";
    } else if (v.is_null()) {
        // A null at the top level reads "(null)"; a nested null reads "<null>".
        out += depth == 0 ? "(null)" : "<null>";
    } else if (v.is_string()) {
        // A string at the top level appears raw; a nested one is quoted when it is not a plain
        // word.
        out += depth == 0 ? v.get_ref<const std::string&>() : quoted(v.get_ref<const std::string&>());
    } else {
        // The remaining scalars go through describe, which does not come back here for them.
        out += describe(v);
    }
}

template <class... T>
std::string cformat(const std::string& directive, T... values) {
    // The first call only measures. A result of n <= 0, from empty output or a bad directive,
    // gives an empty string.
    int n = std::snprintf(nullptr, 0, directive.c_str(), values...);
    if (n <= 0) return {};
    // The extra byte holds the terminator that snprintf writes, and resize drops it.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), directive.c_str(), values...);
    out.resize(static_cast<size_t>(n));
    return out;
}

struct Directive {
    std::string flags;
    int width = -1;
    int precision = -1;
    std::string length;
    char conversion = 0;

    std::string cDirective(const char* lengthForC, char conv) const {
        std::string s = "%" + flags;
        // For example, flags "-", width 5 and precision 2 with ("ll", 'd') give "%-5.2lld".
        if (width >= 0) s += std::to_string(std::min(width, kMaxFieldWidth));
        if (precision >= 0) s += "." + std::to_string(std::min(precision, kMaxFieldWidth));
        return s + lengthForC + conv;
    }
};

std::string padded(const std::string& text, const Directive& directive) {
    if (directive.width <= 0) return text;
    size_t width = static_cast<size_t>(std::min(directive.width, kMaxFieldWidth));
    // Width is measured with Str::utf16Length, not byte size.
    size_t len = Str::utf16Length(text);
    if (len >= width) return text;
    std::string fill(width - len, ' ');
    // The '-' flag pads on the right; "ab" with width 4 gives "  ab", or "ab  " with '-'.
    return directive.flags.find('-') != std::string::npos ? text + fill : fill + text;
}

}  // namespace

std::string describe(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "(null)";
        case Json::value_t::string: return value.get<std::string>();
        // Booleans print as "1" and "0".
        case Json::value_t::boolean: return value.get<bool>() ? "1" : "0";
        case Json::value_t::number_integer: return std::to_string(value.get<long long>());
        case Json::value_t::number_unsigned: return std::to_string(value.get<unsigned long long>());
        case Json::value_t::number_float: return Str::shortest(value.get<double>());
        case Json::value_t::object:
        case Json::value_t::array: {
            std::string out;
            describeInto(out, value, 0);
            return out;
        }
        // Any other type describes as an empty string.
        default: return {};
    }
}

std::string formatWithArgs(std::string_view fmt, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(fmt.size() + 16);
    size_t next = 0;
    // Arguments are used left to right, including those for '*' widths; once they run out, take
    // returns null.
    auto take = [&]() -> const FormatArg* { return next < args.size() ? &args[next++] : nullptr; };

    for (size_t i = 0; i < fmt.size();) {
        char c = fmt[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        size_t start = i++;
        Directive directive;
        while (i < fmt.size() && std::string_view("-+ #0'").find(fmt[i]) != std::string_view::npos) {
            // The ' grouping flag is accepted but never reaches snprintf.
            if (fmt[i] != '\'') directive.flags += fmt[i];
            ++i;
        }
        auto readNumber = [&](int& target) {
            if (i < fmt.size() && fmt[i] == '*') {
                ++i;
                const FormatArg* a = take();
                long long v = a ? toInteger(a->value()) : 0;
                // A '*' argument is clamped to -1..kMaxFieldWidth, and -1 means unset, so a
                // negative value is dropped.
                target = static_cast<int>(std::clamp<long long>(v, -1, kMaxFieldWidth));
                return;
            }
            long long v = 0;
            bool any = false;
            while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
                // Digits saturate at kMaxFieldWidth, so a very long number cannot overflow.
                v = std::min<long long>(v * 10 + (fmt[i] - '0'), kMaxFieldWidth);
                any = true;
                ++i;
            }
            if (any) target = static_cast<int>(v);
        };
        readNumber(directive.width);
        if (i < fmt.size() && fmt[i] == '.') {
            ++i;
            // A bare '.' means precision 0.
            directive.precision = 0;
            readNumber(directive.precision);
        }
        while (i < fmt.size() && std::string_view("hlqzjtL").find(fmt[i]) != std::string_view::npos) directive.length += fmt[i++];
        if (i >= fmt.size()) {
            out.append(fmt.substr(start));  // a format cut short prints as written
            break;
        }
        directive.conversion = fmt[i++];
        switch (directive.conversion) {
            case '%': out += '%'; break;
            case '@': {
                const FormatArg* a = take();
                if (!a) break;
                // %@ describes any value; float arguments go through Str::shortest at float
                // precision, not double.
                out += padded(a->isFloat() ? Str::shortest(static_cast<float>(a->value().get<double>()))
                                           : describe(a->value()),
                              directive);
                break;
            }
            case 'd': case 'i': {
                const FormatArg* a = take();
                // Always printed as long long after toInteger, whatever length was written; %5d
                // with "42" gives "   42".
                if (a) out += cformat(directive.cDirective("ll", 'd'), toInteger(a->value()));
                break;
            }
            case 'u': case 'x': case 'X': case 'o': {
                const FormatArg* a = take();
                if (!a) break;
                const Json& v = a->value();
                unsigned long long u = v.is_number_unsigned() ? v.get<unsigned long long>()
                                                              : static_cast<unsigned long long>(toInteger(v));
                // With no length, or h or hh, the value is cut to 32 bits; %x of -1 gives
                // ffffffff, while %llx gives ffffffffffffffff.
                if (directive.length.empty() || directive.length == "h" || directive.length == "hh") u &= 0xFFFFFFFFull;
                out += cformat(directive.cDirective("ll", directive.conversion), u);
                break;
            }
            case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': {
                const FormatArg* a = take();
                // Length modifiers are dropped, and the value goes through as a double.
                if (a) out += cformat(directive.cDirective("", directive.conversion), toDouble(a->value()));
                break;
            }
            case 's': case 'S': {
                const FormatArg* a = take();
                if (!a) break;
                // Values that are not strings are printed through describe.
                std::string text = a->value().is_string() ? a->value().get<std::string>() : describe(a->value());
                if (directive.precision >= 0 && static_cast<size_t>(directive.precision) < text.size()) {
                    // Precision counts bytes, then backs up to a UTF-8 lead byte so no character
                    // is split; "né" with %.2s keeps "n".
                    size_t cut = static_cast<size_t>(directive.precision);
                    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole characters
                    text.resize(cut);
                }
                out += padded(text, directive);
                break;
            }
            case 'c': case 'C': {
                const FormatArg* a = take();
                if (!a) break;
                long long code = toInteger(a->value());
                // Zero, negatives, surrogates and values past U+10FFFF print nothing.
                if (code <= 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) break;
                char32_t cp = static_cast<char32_t>(code);
                std::string ch;
                // Encodes the code point as UTF-8; 0xE9 gives the bytes C3 A9.
                if (cp < 0x80) ch += static_cast<char>(cp);
                else if (cp < 0x800) ch += static_cast<char>(0xC0 | (cp >> 6)), ch += static_cast<char>(0x80 | (cp & 0x3F));
                else if (cp < 0x10000)
                    ch += static_cast<char>(0xE0 | (cp >> 12)), ch += static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                        ch += static_cast<char>(0x80 | (cp & 0x3F));
                else
                    ch += static_cast<char>(0xF0 | (cp >> 18)), ch += static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
                        ch += static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), ch += static_cast<char>(0x80 | (cp & 0x3F));
                out += padded(ch, directive);
                break;
            }
            case 'p': {
                const FormatArg* a = take();
                // %p prints the integer in hex with a 0x prefix; flags and width are ignored.
                if (a) out += cformat("0x%llx", static_cast<unsigned long long>(toInteger(a->value())));
                break;
            }
            default:
                // For example, "%y" prints "%y" and uses no argument.
                out.append(fmt.substr(start, i - start));  // unknown conversion: printed as written
                break;
        }
    }
    return out;
}

}  // namespace base
