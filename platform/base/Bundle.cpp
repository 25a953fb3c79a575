/*
 * Holds the app's Info.json settings behind one mutex. load(), loadFrom() or the first accessor
 * reads the file into info_, and setOverride layers values that infoDictionary and stringForKey
 * check first. Each accessor takes mutex_ and calls ensureLoaded, which goes through loadLocked so
 * the lock is not taken twice. A missing or unparsable Info.json leaves an empty object and a log
 * line.
 */
#include "platform/base/Bundle.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace base {

namespace {
bool hasInfo(const std::filesystem::path& dir) {
    std::error_code ec;
    return !dir.empty() && std::filesystem::is_regular_file(dir / "Info.json", ec);
}
}  // namespace

std::filesystem::path Bundle::executableDir() {
    char buf[4096];
    // One byte of the buffer is kept spare, and the length n bounds the string, since readlink
    // adds no terminator.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    return std::filesystem::path(std::string(buf, static_cast<size_t>(n))).parent_path();
}

Bundle& Bundle::main() {
    // Never deleted, so it outlives other statics that read it during exit.
    static Bundle* bundle = new Bundle();
    return *bundle;
}

std::filesystem::path Bundle::defaultResourceDir() {
    // A set, non-empty environment variable wins outright, even when the folder has no Info.json.
    if (const char* env = std::getenv("MORVELA_RESOURCES"); env && *env) return env;
    std::filesystem::path beside = executableDir() / "resources";
    // The folder beside the executable is used only when it holds an Info.json.
    if (hasInfo(beside)) return beside;
#ifdef MORVELA_RESOURCES_DIR
    return MORVELA_RESOURCES_DIR;
#else
    // Without a build-time folder, the executable's folder is returned even when it has no
    // Info.json, and loading then logs that.
    return beside;
#endif
}

void Bundle::load() { loadFrom(defaultResourceDir()); }

void Bundle::loadFrom(const std::filesystem::path& resourceDir) {
    std::lock_guard lock(mutex_);
    loadLocked(resourceDir);
}

void Bundle::loadLocked(const std::filesystem::path& resourceDir) {
    dir_ = resourceDir;
    // Marked as loaded before the read, so a failed read is not retried on every access.
    loaded_ = true;
    info_ = Json::object();
    auto text = AtomicFile::read(resourceDir / "Info.json");
    auto parsed = text ? JsonText::parseObject(*text) : std::nullopt;
    if (parsed)
        info_ = std::move(*parsed);
    else
        Log::write("Bundle: no readable Info.json in " + resourceDir.string());
}

void Bundle::ensureLoaded() const {
    // Called with mutex_ held.
    if (!loaded_) const_cast<Bundle*>(this)->loadLocked(defaultResourceDir());
}

Json Bundle::infoDictionary() const {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    Json merged = info_;
    for (auto it = overrides_.begin(); it != overrides_.end(); ++it) {
        // A null override deletes the key. For example, info {a:1,b:2} with overrides {b:null,c:3}
        // gives {a:1,c:3}.
        if (it->is_null())
            merged.erase(it.key());
        else
            merged[it.key()] = *it;
    }
    return merged;
}

std::string Bundle::stringForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    // An override shadows the file's value even when it is null, and a null override then yields
    // "".
    auto o = overrides_.find(key);
    const Json* v = nullptr;
    if (o != overrides_.end())
        v = &*o;
    else if (auto i = info_.find(key); i != info_.end())
        v = &*i;
    // Only scalars answer; objects, arrays and null give "". Through describe, true becomes "1".
    if (!v || !(v->is_string() || v->is_number() || v->is_boolean())) return "";
    return describe(*v);
}

void Bundle::setOverride(const std::string& key, const Json& value) {
    std::lock_guard lock(mutex_);
    overrides_[key] = value;  // null hides the key
}

void Bundle::clearOverrides() {
    std::lock_guard lock(mutex_);
    overrides_ = Json::object();
}

void Bundle::setInfoDictionary(Json info) {
    std::lock_guard lock(mutex_);
    // A folder chosen earlier is kept; the default folder is taken only when nothing was loaded.
    if (!loaded_) dir_ = defaultResourceDir();
    loaded_ = true;
    info_ = std::move(info);
    overrides_ = Json::object();
}

std::filesystem::path Bundle::resourcePath() const {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    return dir_;
}

std::filesystem::path Bundle::pathForResource(const std::string& name, const std::string& type) const {
    // resourcePath takes and releases the lock itself, so no lock is held for the checks below.
    std::filesystem::path dir = resourcePath();
    // Names come from code and interface files; still, nothing may point outside the bundle.
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos || type.find('/') != std::string::npos)
        return {};
    // For example, ("icon_10_left", "svg") gives icon_10_left.svg; an empty type uses the name as
    // it is.
    std::string file = type.empty() ? name : name + "." + type;
    // The folder itself is searched first, then its images subfolder.
    std::error_code ec;
    for (const auto& candidate : {dir / file, dir / "images" / file})
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    return {};
}

std::string Bundle::joinURL(const std::string& baseURL, const std::string& path) {
    size_t end = baseURL.find_last_not_of('/');
    // Trailing slashes are trimmed from the base and leading ones from the path. For example,
    // ("h/api//", "/v1") gives "h/api/v1", ("h", "") gives "h/", and ("", "/v1") gives "v1".
    std::string base = end == std::string::npos ? std::string() : baseURL.substr(0, end + 1);
    size_t begin = path.find_first_not_of('/');
    std::string rest = begin == std::string::npos ? std::string() : path.substr(begin);
    if (base.empty()) return rest;
    if (rest.empty()) return base + "/";
    return base + "/" + rest;
}

}  // namespace base
