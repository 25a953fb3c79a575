/*
 * Keeps successful responses in a size-bounded in-memory LRU list and, when a directory is known,
 * as one file per address on disk, with one mutex guarding both. A lookup tries memory first, then
 * the file, and copies a disk hit into memory. A store first forgets any older copy, then keeps
 * the new one in whichever tier it is small enough for, and trims the disk back when it grows too
 * large. Every *Locked helper expects the caller to hold the mutex.
 */
#include "platform/services/URLCache.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/Clock.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/ResetRegistry.h"
#include "platform/base/Str.h"
#include "platform/services/DataFolder.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace services {

namespace {

const char* kExtension = ".cache";

// Counts bytes of the address, body and each header name and value; status and time are ignored.
// Example: a 20-byte address, 100-byte body and header "A: bc" cost 20 + 100 + 1 + 2 = 123.
size_t costOf(const CachedResponse& response) {
    size_t cost = response.url.size() + response.body.size();
    for (const auto& [name, value] : response.headers) cost += name.size() + value.size();
    return cost;
}

bool forbidsStoring(const HttpResponse& response) {
    // Lower-cased substring search, so "No-Store" or "private, no-store" both match.
    std::string control = base::Str::lower(response.header("Cache-Control"));
    return control.find("no-store") != std::string::npos;
}

}  // namespace

URLCache& URLCache::shared() {
    static URLCache cache;
    return cache;
}

URLCache::URLCache(size_t memoryCapacity, size_t diskCapacity)
    : memoryCapacity_(memoryCapacity), diskCapacity_(diskCapacity) {}

void URLCache::setDirectory(const std::filesystem::path& directory) {
    std::lock_guard lock(mutex_);
    directory_ = directory;
    directorySet_ = true;
}

void URLCache::useDataFolder(const std::filesystem::path& dataDir) { setDirectory(dataDir / "Caches" / "URLCache"); }

std::filesystem::path URLCache::directory() const {
    std::lock_guard lock(mutex_);
    return directoryLocked();
}

std::filesystem::path URLCache::directoryLocked() const {
    // Once setDirectory has run, its value wins even when empty, which keeps the cache memory only
    // whether or not a data folder exists.
    if (directorySet_) return directory_;
    std::filesystem::path data = DataFolder::path();
    return data.empty() ? data : data / "Caches" / "URLCache";
}

std::string URLCache::keyFor(const std::string& url) {
    // FNV-1a, 64 bits: stable across runs; a collision only costs a miss (files keep their url).
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : url) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::optional<CachedResponse> URLCache::cachedResponse(const std::string& url) {
    std::lock_guard lock(mutex_);
    if (auto it = index_.find(url); it != index_.end()) {
        // Splicing moves the node to the front without copying it, so the iterator held in index_
        // stays valid.
        entries_.splice(entries_.begin(), entries_, it->second);
        return *it->second;
    }
    auto fromDisk = readFileLocked(url);
    // A disk hit is copied into memory only when rememberLocked accepts its size; the caller gets
    // the response either way.
    if (fromDisk) rememberLocked(*fromDisk);
    return fromDisk;
}

bool URLCache::storeResponse(const std::string& url, const HttpResponse& response) {
    std::lock_guard lock(mutex_);
    if (!response.ok() || forbidsStoring(response)) {
        // A failed or "no-store" answer also drops any copy stored earlier, so an older page is
        // not served in its place.
        forgetLocked(url);
        return false;
    }
    CachedResponse entry{url, response.status, response.headers, response.body, base::Clock::shared().wallTime()};
    // The older copy is removed from both tiers first, so an answer too big for either tier leaves
    // nothing stale behind.
    forgetLocked(url);
    size_t cost = costOf(entry);
    bool kept = false;
    // With the default capacities a response is kept in memory up to 1 MiB (4 MiB / 4) and on disk
    // up to 2,097,152 bytes (20 MiB / 10); the result is true if either tier took it.
    if (cost <= memoryCapacity_ / 4) {
        rememberLocked(entry);
        kept = true;
    }
    if (std::filesystem::path dir = directoryLocked(); !dir.empty() && cost <= diskCapacity_ / 10) {
        writeFileLocked(dir, entry);
        trimDiskLocked(dir);
        kept = true;
    }
    return kept;
}

void URLCache::removeCachedResponse(const std::string& url) {
    std::lock_guard lock(mutex_);
    forgetLocked(url);
}

void URLCache::removeAllCachedResponses() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    index_.clear();
    memoryUsage_ = 0;
    std::filesystem::path dir = directoryLocked();
    if (dir.empty()) return;
    std::error_code error;
    // Only files ending in ".cache" are removed; other files in the folder and any errors are left
    // alone.
    for (const auto& item : std::filesystem::directory_iterator(dir, error)) {
        if (item.path().extension() == kExtension) std::filesystem::remove(item.path(), error);
    }
}

size_t URLCache::memoryUsage() const {
    std::lock_guard lock(mutex_);
    return memoryUsage_;
}

size_t URLCache::diskUsage() const {
    std::lock_guard lock(mutex_);
    size_t total = 0;
    std::filesystem::path dir = directoryLocked();
    if (dir.empty()) return 0;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(dir, error)) {
        if (item.path().extension() == kExtension) total += item.file_size(error);
    }
    return total;
}

void URLCache::rememberLocked(const CachedResponse& response) {
    size_t cost = costOf(response);
    // The same quarter-of-capacity limit as storeResponse, so disk hits that are too large stay on
    // disk only.
    if (cost > memoryCapacity_ / 4) return;
    if (auto it = index_.find(response.url); it != index_.end()) {
        memoryUsage_ -= costOf(*it->second);
        entries_.erase(it->second);
        index_.erase(it);
    }
    entries_.push_front(response);
    index_[response.url] = entries_.begin();
    memoryUsage_ += cost;
    // Evicts from the back, the least recently used end. The new entry at the front always
    // survives, because once it is alone the usage equals its cost, which is at most a quarter of
    // the capacity.
    while (memoryUsage_ > memoryCapacity_ && !entries_.empty()) {
        memoryUsage_ -= costOf(entries_.back());
        index_.erase(entries_.back().url);
        entries_.pop_back();
    }
}

void URLCache::forgetLocked(const std::string& url) {
    if (auto it = index_.find(url); it != index_.end()) {
        memoryUsage_ -= costOf(*it->second);
        entries_.erase(it->second);
        index_.erase(it);
    }
    std::filesystem::path dir = directoryLocked();
    if (dir.empty()) return;
    std::error_code error;
    std::filesystem::remove(dir / (keyFor(url) + kExtension), error);
}

// A file is one line of JSON (address, status, headers, time) and then the body bytes.
void URLCache::writeFileLocked(const std::filesystem::path& dir, const CachedResponse& response) {
    base::Json headers = base::Json::array();
    for (const auto& [name, value] : response.headers) headers.push_back({name, value});
    base::Json meta = {{"url", response.url}, {"status", response.status}, {"headers", headers},
                       {"storedAt", response.storedAt}};
    // A compact dump has no line breaks (a newline inside a string is escaped), so the first '\n'
    // in the file marks where the body starts; invalid UTF-8 is replaced instead of throwing.
    std::string contents = meta.dump(-1, ' ', false, base::Json::error_handler_t::replace);
    contents += '\n';
    contents += response.body;
    std::error_code error;
    // Creates the folder on first use, because the directory may not exist yet.
    std::filesystem::create_directories(dir, error);
    if (!base::AtomicFile::write(dir / (keyFor(response.url) + kExtension), contents, 0600)) {
        base::Log::write("URLCache: cannot write a cached response");
    }
}

std::optional<CachedResponse> URLCache::readFileLocked(const std::string& url) {
    std::filesystem::path dir = directoryLocked();
    if (dir.empty()) return std::nullopt;
    std::filesystem::path path = dir / (keyFor(url) + kExtension);
    auto contents = base::AtomicFile::read(path);
    if (!contents) return std::nullopt;
    size_t newline = contents->find('\n');
    auto meta = newline == std::string::npos ? std::nullopt
                                             : base::JsonText::parseObject(std::string_view(*contents).substr(0, newline));
    // The address, an integer status and a header array are required; storedAt is optional and
    // stays 0 when it is missing.
    bool valid = meta && meta->value("url", base::Json()).is_string() && (*meta)["status"].is_number_integer() &&
                 meta->value("headers", base::Json()).is_array();
    if (!valid) {
        std::error_code error;
        std::filesystem::remove(path, error);  // damaged: drop it
        return std::nullopt;
    }
    // The file is left in place because it belongs to the other address.
    if ((*meta)["url"].get<std::string>() != url) return std::nullopt;  // another address with the same hash
    CachedResponse response;
    response.url = url;
    response.status = (*meta)["status"].get<long>();
    for (const auto& header : (*meta)["headers"]) {
        // Header entries that are not two strings are skipped rather than failing the whole file.
        if (header.is_array() && header.size() == 2 && header[0].is_string() && header[1].is_string()) {
            response.headers.emplace_back(header[0].get<std::string>(), header[1].get<std::string>());
        }
    }
    if (auto stored = meta->find("storedAt"); stored != meta->end() && stored->is_number()) {
        response.storedAt = stored->get<double>();
    }
    // Everything after the first newline is the body, byte for byte, including any newlines it
    // contains.
    response.body = contents->substr(newline + 1);
    return response;
}

void URLCache::trimDiskLocked(const std::filesystem::path& dir) {
    struct File {
        std::filesystem::path path;
        std::filesystem::file_time_type written;
        size_t size;
    };
    std::vector<File> files;
    size_t total = 0;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(dir, error)) {
        if (item.path().extension() != kExtension) continue;
        File file{item.path(), item.last_write_time(error), static_cast<size_t>(item.file_size(error))};
        total += file.size;
        files.push_back(std::move(file));
    }
    // Nothing happens until the files exceed the capacity. Then the oldest-written files go first
    // until the total is at most three quarters of it. Example: 21 MiB against 20 MiB is cut to 15
    // MiB or less, so the next few stores do not trim again.
    if (total <= diskCapacity_) return;
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.written < b.written; });
    for (const auto& file : files) {
        if (total <= diskCapacity_ * 3 / 4) break;
        std::filesystem::remove(file.path, error);
        total -= file.size;
    }
}

}  // namespace services

namespace {

[[maybe_unused]] const bool registeredReset =
    base::ResetRegistry::add("services::URLCache", base::ResetRegistry::Layer::services, [] {
        // On reset the shared cache empties memory and deletes its ".cache" files.
        services::URLCache::shared().removeAllCachedResponses();
    });

}  // namespace
