/*
 * Splits a line into words in one pass, treating quoted and bare words separately. Any error
 * clears the words, so a failed parse never returns a partial list. quote does the reverse for one
 * word, adding quotes and escapes only where parse needs them.
 */
#include "platform/ui/CommandLine.h"

namespace ui {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

CommandLine CommandLine::parse(const std::string& line) {
    CommandLine out;
    size_t i = 0;
    const size_t n = line.size();
    while (i < n && isBlank(line[i])) ++i;
    // The "#" only marks a comment as the first character after the leading blanks; later it is an
    // ordinary character.
    if (i == n || line[i] == '#') return out;
    while (i < n) {
        while (i < n && isBlank(line[i])) ++i;
        if (i == n) break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                char c = line[i];
                // A backslash escapes only a quote or a backslash; before anything else it stays
                // in the word.
                if (c == '\\' && i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    word += line[i + 1];
                    i += 2;
                } else if (c == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    word += c;
                    ++i;
                }
            }
            if (!closed) {
                out.error_ = "unterminated quote";
                out.words_.clear();
                return out;
            }
            // Text glued to a closing quote, as in "ab"c, is rejected rather than joined.
            if (i < n && !isBlank(line[i])) {
                out.error_ = "a quoted word must be followed by a blank";
                out.words_.clear();
                return out;
            }
        } else {
            // A quote inside a bare word, as in ab"c, is an error.
            while (i < n && !isBlank(line[i])) {
                if (line[i] == '"') {
                    out.error_ = "stray quote inside a word";
                    out.words_.clear();
                    return out;
                }
                word += line[i++];
            }
        }
        out.words_.push_back(std::move(word));
    }
    return out;
}

std::vector<std::string> CommandLine::arguments() const {
    // The first word is the command's name, so one or no words gives no arguments.
    if (words_.size() <= 1) return {};
    return {words_.begin() + 1, words_.end()};
}

std::string CommandLine::quote(const std::string& word) {
    // An empty word is quoted so that parse reads it back as a word.
    bool needs = word.empty();
    for (char c : word)
        if (isBlank(c) || c == '"' || c == '\\' || c == '#') needs = true;
    if (!needs) return word;
    std::string out = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace ui
