/*
 * Maps UTF-16 unit offsets to byte offsets in UTF-8 text. step decodes one sequence and reports
 * how many bytes and UTF-16 units it takes, and byteOffset walks the text with it.
 */
#include "platform/ui/Utf16Index.h"

#include "platform/base/Str.h"

#include <cstdint>

namespace ui {

Utf16Index::Step Utf16Index::step(std::string_view s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    size_t need;
    uint32_t cp;
    // A malformed or stray byte counts as one byte and one unit, so the walk always advances.
    if (c < 0x80) return {1, 1};
    if (c >= 0xC2 && c <= 0xDF) need = 1, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) need = 2, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) need = 3, cp = c & 0x07;
    else return {1, 1};
    for (size_t k = 1; k <= need; ++k) {
        // A truncated sequence or a bad continuation byte falls back to a single byte.
        if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) return {1, 1};
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are invalid.
    if ((need == 2 && cp < 0x800) || (need == 3 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return {1, 1};
    // Code points from U+10000 need a surrogate pair, so a 4-byte sequence gives {4, 2}.
    return {need + 1, cp >= 0x10000 ? 2u : 1u};
}

size_t Utf16Index::length(std::string_view s) { return base::Str::utf16Length(s); }

size_t Utf16Index::byteOffset(std::string_view s, size_t offset, bool roundUp) {
    size_t units = 0, i = 0;
    while (i < s.size() && units < offset) {
        Step st = step(s, i);
        // An offset that lands inside a surrogate pair resolves to the start of the pair, or to
        // its end when roundUp is set.
        if (units + st.units > offset) return roundUp ? i + st.bytes : i;
        i += st.bytes, units += st.units;
    }
    // An offset past the text's length yields s.size().
    return i;
}

}  // namespace ui
