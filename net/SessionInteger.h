#pragma once
#include <optional>
#include <string>

// One integer user setting of the session, kept exact (a 64-bit integer, never a float).
class SessionInteger {
public:
    constexpr explicit SessionInteger(const char* key) : key_(key) {}

    const char* key() const { return key_; }
    // None when missing or not a number; a whole number stored as text or as a double is read too.
    std::optional<long long> value() const;
    // The decimal text of the value, `fallback` when missing.
    std::string text(const std::string& fallback = "0") const;
    void set(long long value) const;
    void remove() const;

private:
    const char* key_;
};
