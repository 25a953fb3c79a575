/*
 * Holds string secrets in memory behind one mutex and mirrors each set or remove to
 * <data>/Keychain.json through JsonFileStore. Changes reach disk only after load has set file_.
 * Before that, and again after detach, save does nothing and changes stay in memory.
 */
#include "platform/base/Keychain.h"

#include "platform/base/JsonFileStore.h"

namespace base {

Keychain& Keychain::shared() {
    // Never destroyed, so it stays usable while other statics are torn down.
    static Keychain* keychain = new Keychain();
    return *keychain;
}

void Keychain::load(const std::filesystem::path& dataDir) {
    std::filesystem::path file = dataDir / "Keychain.json";
    Json values = Json::object();
    // The file is read before the lock is taken. Non-string entries are dropped, so get never sees
    // them.
    Json stored = JsonFileStore::load(file, "Keychain", true);
    for (auto it = stored.begin(); it != stored.end(); ++it)
        if (it->is_string()) values[it.key()] = *it;
    std::lock_guard lock(mutex_);
    file_ = file;
    values_ = std::move(values);
}

std::optional<std::string> Keychain::get(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

void Keychain::set(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    values_[key] = value;
    save();
}

void Keychain::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    // Removing a key that is absent writes nothing.
    if (values_.erase(key) > 0) save();
}

void Keychain::clear() {
    std::lock_guard lock(mutex_);
    // Only memory is emptied; the file keeps its contents until a later set rewrites it.
    values_ = Json::object();
}

std::filesystem::path Keychain::filePath() const {
    std::lock_guard lock(mutex_);
    return file_;
}

void Keychain::detach() {
    std::lock_guard lock(mutex_);
    values_ = Json::object();
    file_.clear();
}

// Called with mutex_ held.
void Keychain::save() {
    // With no loaded path, changes stay in memory only.
    if (file_.empty()) return;
    JsonFileStore::save(file_, values_, 0600, "Keychain");
}

}  // namespace base
