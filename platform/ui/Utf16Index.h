#pragma once
#include <cstddef>
#include <string_view>

namespace ui {

// Maps UTF-16 offsets (how the platform counts text ranges) to UTF-8 byte offsets, counting as
// base::Str does: an invalid byte is one unit, as its replacement character would be.
class Utf16Index {
public:
    static size_t length(std::string_view s);  // base::Str::utf16Length
    // Byte offset of UTF-16 offset `offset`, clamped to the end. An offset inside a surrogate
    // pair lands before the character, or after it when `roundUp`.
    static size_t byteOffset(std::string_view s, size_t offset, bool roundUp = false);

    // Length in bytes and UTF-16 units of the character starting at byte `i` (1 byte, 1 unit when invalid).
    struct Step {
        size_t bytes, units;
    };
    static Step step(std::string_view s, size_t i);
};

}  // namespace ui
