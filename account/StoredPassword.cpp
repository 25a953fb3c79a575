/*
 * Keeps the password as one keychain entry under kKey, reading, writing and removing it through
 * the shared keychain.
 */
#include "account/StoredPassword.h"

#include "platform/base/Keychain.h"

std::string StoredPassword::get() { return base::Keychain::shared().get(kKey).value_or(""); }

void StoredPassword::set(const std::string& password) {
    if (password.empty())
        remove();
    else
        base::Keychain::shared().set(kKey, password);
}

void StoredPassword::remove() { base::Keychain::shared().remove(kKey); }
