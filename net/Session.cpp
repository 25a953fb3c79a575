/*
 * Keeps the login password in the keychain. Setting or removing it also deletes any leftover plain
 * copy stored under the same key in the user settings.
 */
#include "net/Session.h"

#include "platform/base/Keychain.h"
#include "platform/base/UserDefaults.h"

namespace {

void removePlainCopy() {
    auto& defaults = base::UserDefaults::standard();
    // Skips the removal and the synchronise when no plain copy exists.
    if (defaults.objectForKey(Session::kPasswordKey).is_null()) return;
    defaults.removeObjectForKey(Session::kPasswordKey);
    defaults.synchronize();
}

}  // namespace

std::string Session::password() { return base::Keychain::shared().get(kPasswordKey).value_or(""); }

void Session::setPassword(const std::string& password) {
    // An empty password takes the remove path, so the keychain never stores "" through this call.
    if (password.empty()) return removePassword();
    base::Keychain::shared().set(kPasswordKey, password);
    removePlainCopy();
}

void Session::removePassword() {
    base::Keychain::shared().remove(kPasswordKey);
    removePlainCopy();
}
