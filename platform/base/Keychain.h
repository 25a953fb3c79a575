#pragma once
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "platform/base/Json.h"

namespace base {

// String secrets by key in <data>/Keychain.json (mode 0600, atomic writes).
class Keychain {
public:
    static Keychain& shared();
    void load(const std::filesystem::path& dataDir);
    std::optional<std::string> get(const std::string& key) const;
    void set(const std::string& key, const std::string& value);
    void remove(const std::string& key);
    void clear();  // memory only; tests
    std::filesystem::path filePath() const;  // empty before load()
    void detach();  // forgets the data folder and every secret (tests)

private:
    Keychain() = default;
    void save();
    mutable std::mutex mutex_;
    Json values_ = Json::object();
    std::filesystem::path file_;
};

}  // namespace base
