#pragma once
#include "platform/services/HttpResponse.h"

#include <cstdint>
#include <filesystem>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace services {

struct CachedResponse {
    std::string url;
    long status = 0;
    HttpHeaders headers;
    std::string body;
    double storedAt = 0;  // Clock wall time
};

// The web view's response cache: GET answers kept in memory (least recently used first out)
// and on disk in <data>/Caches/URLCache, one file per address named by the address's hash.
class URLCache {
public:
    static URLCache& shared();
    explicit URLCache(size_t memoryCapacity = 4 * 1024 * 1024, size_t diskCapacity = 20 * 1024 * 1024);

    // Where the disk part lives; empty keeps the cache in memory only. Until set, it is
    // <data folder>/Caches/URLCache (memory only while there is no data folder).
    void setDirectory(const std::filesystem::path& directory);
    // <dataDir>/Caches/URLCache.
    void useDataFolder(const std::filesystem::path& dataDir);
    std::filesystem::path directory() const;

    std::optional<CachedResponse> cachedResponse(const std::string& url);
    // Keeps a successful answer unless it says "no-store"; answers whether it was kept.
    bool storeResponse(const std::string& url, const HttpResponse& response);
    void removeCachedResponse(const std::string& url);
    void removeAllCachedResponses();

    size_t memoryUsage() const;
    size_t diskUsage() const;
    // The file name for an address: a hash, never text from the address itself.
    static std::string keyFor(const std::string& url);

private:
    using Entries = std::list<CachedResponse>;
    void rememberLocked(const CachedResponse& response);
    void forgetLocked(const std::string& url);
    std::optional<CachedResponse> readFileLocked(const std::string& url);
    void writeFileLocked(const std::filesystem::path& dir, const CachedResponse& response);
    void trimDiskLocked(const std::filesystem::path& dir);
    std::filesystem::path directoryLocked() const;

    mutable std::mutex mutex_;
    size_t memoryCapacity_;
    size_t diskCapacity_;
    size_t memoryUsage_ = 0;
    Entries entries_;  // most recently used first
    std::unordered_map<std::string, Entries::iterator> index_;
    std::filesystem::path directory_;
    bool directorySet_ = false;
};

}  // namespace services
