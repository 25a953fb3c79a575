/*
 * Wraps one settings key that holds text. Reads give "" or an optional, and every write or removal
 * synchronises the store immediately.
 */
#include "net/SessionText.h"

#include "platform/base/UserDefaults.h"

std::string SessionText::value() const { return base::UserDefaults::standard().stringForKey(key_); }

std::optional<std::string> SessionText::optionalValue() const {
    return base::UserDefaults::standard().optionalStringForKey(key_);
}

void SessionText::set(const std::string& text) const {
    auto& defaults = base::UserDefaults::standard();
    defaults.setString(key_, text);
    defaults.synchronize();
}

void SessionText::storeOrRemove(const std::optional<std::string>& text) const {
    // Turns the optional into set or remove. "abc" is stored, while "" and no value both remove
    // the key, so this call never leaves empty text behind.
    if (text && !text->empty())
        set(*text);
    else
        remove();
}

void SessionText::remove() const {
    auto& defaults = base::UserDefaults::standard();
    defaults.removeObjectForKey(key_);
    defaults.synchronize();
}
