#pragma once
#include "platform/base/Json.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace base {

// The persisted user settings: one JSON object in <data>/UserDefaults.json (the owner's only:
// it holds the token).
// Integers stay exact (int64); floating point is kept apart from them.
class UserDefaults {
public:
    static UserDefaults& standard();
    // Points the store at a data folder and loads it (a corrupt file is moved aside, logged).
    // The folder is made the owner's only (created when missing) and cleared of temporaries
    // that a killed writer left.
    void load(const std::filesystem::path& dataDir);

    Json objectForKey(const std::string& key) const;  // null when missing
    // The platform's conversions: a number asked as text gives its text; missing gives "".
    std::string stringForKey(const std::string& key) const;
    std::optional<std::string> optionalStringForKey(const std::string& key) const;  // nil when missing
    long long integerForKey(const std::string& key) const;  // text read like intValue; 0 when missing
    double doubleForKey(const std::string& key) const;
    float floatForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;

    // Setting null removes the key.
    void setObject(const std::string& key, const Json& value);
    void setString(const std::string& key, const std::string& value);
    void setInteger(const std::string& key, long long value);
    void setDouble(const std::string& key, double value);
    void setBool(const std::string& key, bool value);
    void removeObjectForKey(const std::string& key);

    // Atomic write (temporary file, fsync, rename) of what changed since the file was loaded
    // or last written; nothing changed, nothing is written (a launch sets keys to what they
    // already hold, and two fsyncs held up its first frame). Answers false on an I/O error
    // (logged); the next synchronize tries again.
    bool synchronize();
    Json dictionaryRepresentation() const;
    void clear();  // memory only; tests
    std::filesystem::path filePath() const;  // empty before load()
    void detach();  // forgets the data folder and every value (tests)

private:
    UserDefaults() = default;
    mutable std::mutex mutex_;
    Json values_ = Json::object();
    Json saved_ = Json::object();  // what the file holds: as loaded or last written
    std::filesystem::path file_;
};

}  // namespace base
