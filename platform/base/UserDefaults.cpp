/*
 * Keeps the user settings as one JSON object in memory, guarded by one mutex, and mirrors it to a
 * file in the data folder. load secures the folder, reads the file and drops nulls. The getters
 * copy a value out under the lock and convert it through ModelValue, while the setters change
 * memory only. synchronize writes the whole object only when it differs from saved_, the copy of
 * what the file holds.
 */
#include "platform/base/UserDefaults.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/JsonFileStore.h"
#include "platform/base/Model.h"

namespace base {

UserDefaults& UserDefaults::standard() {
    // Allocated once and never deleted, so the instance is never destroyed, even during static
    // destruction at exit.
    static UserDefaults* defaults = new UserDefaults();
    return *defaults;
}

namespace {

constexpr unsigned kFileMode = 0600;

// The folder holds the token and the keychain: the owner's only, whoever made it and however
// it was left; what a crash left behind mid-write goes.
void secureDataFolder(const std::filesystem::path& dataDir, const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    // Each call reports through ec instead of throwing; its errors are not checked, and the next
    // step decides what to do.
    std::error_code ec;
    if (!fs::exists(dataDir, ec)) fs::create_directories(dataDir, ec);
    // A path that exists but is not a folder, or one that could not be created, is left untouched.
    if (!fs::is_directory(dataDir, ec)) return;
    // replace sets exactly owner read, write and execute, dropping any group or other bits,
    // whoever made the folder.
    fs::permissions(dataDir, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (fs::is_regular_file(file, ec))
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
    AtomicFile::removeStale(dataDir);
}

}  // namespace

void UserDefaults::load(const std::filesystem::path& dataDir) {
    std::filesystem::path file = dataDir / "UserDefaults.json";
    secureDataFolder(dataDir, file);
    Json values = JsonFileStore::load(file, "UserDefaults", false);
    // Nulls are dropped so the map never holds null, the same rule setObject keeps; objectForKey
    // then answers null only for a missing key.
    for (auto it = values.begin(); it != values.end();) it = it->is_null() ? values.erase(it) : std::next(it);
    // The file is read before the lock is taken, so other threads' calls wait only for the
    // assignment; saved_ equals values_, so nothing is written until a setter changes a value.
    std::lock_guard lock(mutex_);
    file_ = file;
    saved_ = values;
    values_ = std::move(values);
}

Json UserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? Json() : *it;
}

std::string UserDefaults::stringForKey(const std::string& key) const { return optionalStringForKey(key).value_or(""); }

std::optional<std::string> UserDefaults::optionalStringForKey(const std::string& key) const {
    std::optional<std::string> out;
    // out starts as the value the header gives for a missing key; the conversion itself is left to
    // ModelValue::assign.
    ModelValue::assign(out, objectForKey(key));
    return out;
}

long long UserDefaults::integerForKey(const std::string& key) const {
    long long out = 0;
    ModelValue::assign(out, objectForKey(key));
    return out;
}

double UserDefaults::doubleForKey(const std::string& key) const {
    double out = 0;
    ModelValue::assign(out, objectForKey(key));
    return out;
}

float UserDefaults::floatForKey(const std::string& key) const {
    float out = 0;
    ModelValue::assign(out, objectForKey(key));
    return out;
}

bool UserDefaults::boolForKey(const std::string& key) const {
    bool out = false;
    ModelValue::assign(out, objectForKey(key));
    return out;
}

void UserDefaults::setObject(const std::string& key, const Json& value) {
    std::lock_guard lock(mutex_);
    // A discarded value is treated like null: the key is removed rather than stored.
    if (value.is_null() || value.is_discarded())
        values_.erase(key);
    else
        values_[key] = value;
}

void UserDefaults::setString(const std::string& key, const std::string& value) { setObject(key, value); }
void UserDefaults::setInteger(const std::string& key, long long value) { setObject(key, value); }
void UserDefaults::setDouble(const std::string& key, double value) { setObject(key, value); }
void UserDefaults::setBool(const std::string& key, bool value) { setObject(key, value); }

void UserDefaults::removeObjectForKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    values_.erase(key);
}

bool UserDefaults::synchronize() {
    // The lock is held across the write, so a setter on another thread cannot change values_
    // between the save and saved_ = values_.
    std::lock_guard lock(mutex_);
    if (file_.empty()) return true;  // no data folder: the settings live in memory only
    // Deep comparison: setting a key to the value it already holds leaves the two equal, and
    // nothing is written.
    if (values_ == saved_) return true;
    // On failure saved_ is unchanged, so the next call still sees a difference and writes again.
    if (!JsonFileStore::save(file_, values_, kFileMode, "UserDefaults")) return false;
    saved_ = values_;
    return true;
}

Json UserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(mutex_);
    return values_;
}

void UserDefaults::clear() {
    std::lock_guard lock(mutex_);
    // saved_ is kept, so after load the next synchronize finds a difference and writes an empty
    // object to the file.
    values_ = Json::object();
}

std::filesystem::path UserDefaults::filePath() const {
    std::lock_guard lock(mutex_);
    return file_;
}

void UserDefaults::detach() {
    std::lock_guard lock(mutex_);
    values_ = Json::object();
    // With file_ empty, synchronize returns true without writing until load is called again.
    saved_ = Json::object();
    file_.clear();
}

}  // namespace base
