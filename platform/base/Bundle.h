#pragma once
#include "platform/base/Json.h"

#include <filesystem>
#include <mutex>
#include <string>

namespace base {

// The app bundle: resources/Info.json and the bundle's images. Every key, secret and address
// lives in Info.json; the simulator and tests override values through setOverride().
class Bundle {
public:
    static Bundle& main();

    // Loads Info.json from the resource folder: the setting MORVELA_RESOURCES (env), else
    // "resources" next to the executable, else the source tree's resources folder.
    // Every accessor loads this way on first use when neither load call came first.
    void load();
    // The folder load() would choose.
    static std::filesystem::path defaultResourceDir();
    // The running program's folder (empty when it cannot be told).
    static std::filesystem::path executableDir();
    void loadFrom(const std::filesystem::path& resourceDir);

    // The info dictionary with the overrides applied.
    Json infoDictionary() const;
    std::string stringForKey(const std::string& key) const;  // "" when missing
    void setOverride(const std::string& key, const Json& value);
    void clearOverrides();
    // The info dictionary becomes `info` exactly, overrides dropped, Info.json not read (a
    // module's copy takes its host's settings this way); the resource folder stays.
    void setInfoDictionary(Json info);

    std::filesystem::path resourcePath() const;
    // A resource file by name and extension ("icon_10_left", "svg"); empty path when missing.
    std::filesystem::path pathForResource(const std::string& name, const std::string& type) const;

    // Joins a base address and a path with exactly one "/" (an empty side adds none).
    static std::string joinURL(const std::string& baseURL, const std::string& path);

private:
    Bundle() = default;
    void ensureLoaded() const;
    void loadLocked(const std::filesystem::path& resourceDir);
    mutable std::mutex mutex_;
    bool loaded_ = false;
    std::filesystem::path dir_;
    Json info_ = Json::object();
    Json overrides_ = Json::object();
};

}  // namespace base
