#pragma once
#include <optional>
#include <string>

// One text-valued user setting of the signed-in session. Every write is synchronised at once.
class SessionText {
public:
    constexpr explicit SessionText(const char* key) : key_(key) {}

    const char* key() const { return key_; }
    // "" when missing.
    std::string value() const;
    std::optional<std::string> optionalValue() const;
    // Stores the text as given, the empty text included.
    void set(const std::string& text) const;
    // Stores a text; no text or the empty one removes the key.
    void storeOrRemove(const std::optional<std::string>& text) const;
    void remove() const;

private:
    const char* key_;
};
