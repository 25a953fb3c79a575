#pragma once
#include <optional>
#include <string>
#include <vector>

namespace ui {

// Splits one automation command line into words: blanks separate them; a word with blanks
// goes in double quotes, where \" is a quote and \\ a backslash. A line that is empty or
// starts with "#" has no words (scripts use such lines as comments).
class CommandLine {
public:
    static CommandLine parse(const std::string& line);

    bool isValid() const { return !error_; }
    // Why the line could not be split ("unterminated quote" ...).
    const std::string& error() const { return *error_; }
    bool isEmpty() const { return words_.empty(); }
    const std::string& name() const { return words_.front(); }
    // The words after the command's name.
    std::vector<std::string> arguments() const;
    const std::vector<std::string>& words() const { return words_; }

    // Double-quotes a word when it needs it (blanks, quotes, backslashes, empty).
    static std::string quote(const std::string& word);

private:
    std::vector<std::string> words_;
    std::optional<std::string> error_;
};

}  // namespace ui
