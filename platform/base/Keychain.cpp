#include "platform/base/Keychain.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/Log.h"

#include <system_error>

namespace base {

Keychain& Keychain::shared() {
    static Keychain* keychain = new Keychain();
    return *keychain;
}

void Keychain::load(const std::filesystem::path& dataDir) {
    std::filesystem::path file = dataDir / "Keychain.json";
    Json values = Json::object();
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        auto text = AtomicFile::read(file);
        auto parsed = text ? JsonText::parseObject(*text) : std::nullopt;
        if (parsed) {
            for (auto it = parsed->begin(); it != parsed->end(); ++it)
                if (it->is_string()) values[it.key()] = *it;
        } else {
            auto aside = AtomicFile::moveAside(file);
            if (!aside.empty()) std::filesystem::permissions(aside, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
            Log::write("Keychain: " + file.string() + " is damaged or unreadable; moved aside, starting empty");
        }
    }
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
    if (values_.erase(key) > 0) save();
}

void Keychain::clear() {
    std::lock_guard lock(mutex_);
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
    if (file_.empty()) return;
    if (!AtomicFile::write(file_, values_.dump(2, ' ', false, Json::error_handler_t::replace), 0600))
        Log::write("Keychain: cannot write " + file_.string());
}

}  // namespace base
