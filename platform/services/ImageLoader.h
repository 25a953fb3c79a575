#pragma once
#include "platform/services/HttpClient.h"
#include "platform/services/HttpResponse.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace ui {
class Button;
class Image;
class ImageView;
}  // namespace ui

namespace services {

// The remote image loader: fetches http(s) pictures into image views and buttons, with a
// memory cache (least recently used out, bounded by decoded bytes) and a disk cache of the
// downloaded bytes in <data>/Caches/images, one file per address named by the address's hash.
// The cache key of a picture is its address.
//
// A view shows the placeholder at once and, later, the picture of the address it asked for
// last: an answer for an address the view no longer wants (a reused cell) is dropped.
// Main thread only; completions run on the main thread, at once when the picture is cached.
class ImageLoader {
public:
    // image is null exactly when error is set.
    using Completion = std::function<void(const std::shared_ptr<ui::Image>& image, const HttpError& error)>;

    static constexpr size_t defaultMemoryCapacity = 48 * 1024 * 1024;

    static ImageLoader& shared();
    explicit ImageLoader(size_t memoryCapacityBytes = defaultMemoryCapacity);
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    // The disk cache's folder; until set, <data folder>/Caches/images (memory only while
    // there is no data folder). An empty path keeps the cache in memory only.
    void setDiskDirectory(const std::filesystem::path& directory);
    std::filesystem::path diskDirectory() const;

    void setImage(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                  const std::shared_ptr<ui::Image>& placeholder, Completion completion = nullptr);
    // Into the button's normal-state image.
    void setImage(const std::shared_ptr<ui::Button>& button, const std::string& url,
                  const std::shared_ptr<ui::Image>& placeholder, Completion completion = nullptr);
    // The picture alone, through the caches.
    void loadImage(const std::string& url, Completion completion);
    // Forgets what the view asked for: a pending answer no longer reaches it.
    void cancelFor(const void* view);

    bool diskImageExists(const std::string& key) const;
    std::shared_ptr<ui::Image> imageFromDiskCache(const std::string& key);
    std::shared_ptr<ui::Image> imageFromMemoryCache(const std::string& key) const;
    // Bytes of the files in the disk cache.
    std::uint64_t diskCacheSize() const;
    size_t memoryCacheSize() const;
    void clearMemory();
    void clearDisk();
    // Stops every download; their completions never run.
    void cancelAll();
    size_t activeDownloads() const;

    // The disk file name for a key: a hash, never text taken from the address.
    static std::string fileNameFor(const std::string& key);

private:
    struct Waiter {
        const void* target = nullptr;  // null: a plain load
        std::uint64_t ticket = 0;
        std::function<void(const std::shared_ptr<ui::Image>&)> apply;
        Completion completion;
    };
    struct Download {
        HttpClient::RequestId request = 0;
        std::vector<Waiter> waiters;
    };
    struct Wanted {
        std::weak_ptr<const void> owner;
        std::string url;
        std::uint64_t ticket = 0;
    };
    struct MemoryEntry {
        std::string key;
        std::shared_ptr<ui::Image> image;
        size_t cost = 0;
    };

    void load(const void* target, std::weak_ptr<const void> owner, const std::string& url,
              std::function<void(const std::shared_ptr<ui::Image>&)> apply, Completion completion);
    void finished(const std::string& url, HttpClient::RequestId request, const HttpResponse& response);
    bool stillWanted(const Waiter& waiter) const;
    void remember(const std::string& key, const std::shared_ptr<ui::Image>& image);
    void storeOnDisk(const std::string& key, const std::string& bytes);
    std::filesystem::path directoryLocked() const;

    HttpClient client_;
    mutable std::mutex mutex_;
    size_t memoryCapacity_;
    size_t memoryUsage_ = 0;
    std::list<MemoryEntry> memory_;  // most recently used first
    std::unordered_map<std::string, std::list<MemoryEntry>::iterator> memoryIndex_;
    std::filesystem::path directory_;
    bool directorySet_ = false;

    std::map<std::string, Download> downloads_;
    std::unordered_map<const void*, Wanted> wanted_;
    std::uint64_t nextTicket_ = 1;
};

}  // namespace services
