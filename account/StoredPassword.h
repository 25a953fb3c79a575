#pragma once
#include <string>

// The merchant's login password ("mima"), kept in the keychain rather than the user settings.
class StoredPassword {
public:
    static constexpr const char* kKey = "mima";

    // "" when none is stored.
    static std::string get();
    // The empty text removes it, as an empty setting would.
    static void set(const std::string& password);
    static void remove();
};
