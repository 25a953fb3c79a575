/*
 * Keeps UTF-8 text with a list of colour and font runs whose ranges count UTF-16 units. Adding a
 * run clips it to the text's length. Appending shifts the other string's runs past the old end.
 * Lookups scan the runs newest first, so where runs overlap the later one wins.
 */
#include "platform/ui/AttributedString.h"

#include "platform/ui/Utf16Index.h"

#include <algorithm>

namespace ui {

namespace {

// Ranges past the end are cut to the text, as nothing can be styled there.
bool clampRange(size_t total, size_t& location, size_t& length) {
    // A start at or past the end drops the run, as does any run on empty text. For example, total
    // 5, location 3 and length 10 give length 2, and a length of 0 answers false so no empty run
    // is stored.
    if (location >= total) return false;
    length = std::min(length, total - location);
    return length > 0;
}

}  // namespace

size_t AttributedString::length() const { return Utf16Index::length(text_); }

void AttributedString::addColor(const Color& color, size_t location, size_t length) {
    if (!clampRange(this->length(), location, length)) return;
    runs_.push_back(Run{location, length, color, std::nullopt});
}

void AttributedString::addFont(const Font& font, size_t location, size_t length) {
    if (!clampRange(this->length(), location, length)) return;
    runs_.push_back(Run{location, length, std::nullopt, font});
}

void AttributedString::append(const AttributedString& other) {
    // Measured before the text grows, so the other string's runs land after the old end: with 4
    // units here, a run at 1 moves to 5.
    size_t shift = length();
    text_ += other.text_;
    for (Run run : other.runs_) {
        run.location += shift;
        runs_.push_back(run);
    }
}

std::optional<Color> AttributedString::colorAt(size_t offset) const {
    // Scans from the back so the latest run covering the offset wins; a run that holds only a font
    // is skipped here, and fontAt likewise skips colour-only runs.
    for (auto it = runs_.rbegin(); it != runs_.rend(); ++it)
        if (it->color && offset >= it->location && offset < it->location + it->length) return it->color;
    return std::nullopt;
}

std::optional<Font> AttributedString::fontAt(size_t offset) const {
    for (auto it = runs_.rbegin(); it != runs_.rend(); ++it)
        if (it->font && offset >= it->location && offset < it->location + it->length) return it->font;
    return std::nullopt;
}

}  // namespace ui
