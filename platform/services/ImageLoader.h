#pragma once
#include "platform/services/HttpClient.h"
#include "platform/services/HttpResponse.h"
#include "platform/ui/ImagePlace.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ui {
class Button;
class Image;
class ImageView;
class View;
}  // namespace ui

namespace services {

// The remote image loader: fetches http(s) pictures into image views and buttons, with a
// memory cache (least recently used out, bounded by decoded bytes, a picture's halved copies
// included) and a disk cache of the downloaded bytes in <data>/Caches/images, one file per
// address named by the address's hash, bounded by its files' bytes: at its first read and before
// each store the least recently used files go, by their modification time, which a read renews
// (so the order outlives the process). The cache key of a picture is its address.
//
// A picture's body is at most HttpOptions::pictureAnswerBytes: one that announces more fails at
// once, one that sends more fails as it passes the limit (TooLarge, logged; the view keeps its
// placeholder). At most maxDownloads are out at once; the others wait, those for a view on screen
// (in a window, nothing above it hidden) or for a plain load first, then in the order asked. A
// waiting address that no view wants any more (reused, cancelled, gone) is never asked for.
//
// A view shows the placeholder at once and, later, the picture of the address it asked for
// last: an answer for an address the view no longer wants (a reused cell) is dropped. One
// address is read, downloaded and decoded once however many views wait for it.
//
// A picture is decoded for the place it is drawn on (ui::ImagePlace): a view's own pixels
// unless the caller names a place, a plain load the largest place. The memory cache keeps one
// picture an address; a place it has too few pixels for decodes the picture again, larger.
//
// Threads: called on the main thread; completions run there, at once when the picture is in
// memory, else on a later turn of the loop. Reading the disk cache, decoding and storing (with
// fsync) run on base::DispatchQueue::global(), so the main thread never waits for them; that
// work counts as the run loop's outside work, so a manual-clock test or `idle` waits for it.
// The downloaded body moves from the answer to the decoder and the disk writer, never copied.
// A result for a loader that is gone, or for a load that cancelAll() stopped, is dropped.
class ImageLoader {
public:
    // image is null exactly when error is set.
    using Completion = std::function<void(const std::shared_ptr<ui::Image>& image, const HttpError& error)>;

    static constexpr size_t defaultMemoryCapacity = 48 * 1024 * 1024;
    static constexpr std::uint64_t defaultDiskCapacity = 64 * 1024 * 1024;
    static constexpr size_t maxDownloads = 4;

    static ImageLoader& shared();
    explicit ImageLoader(size_t memoryCapacityBytes = defaultMemoryCapacity);
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    // The disk cache's folder; until set, <data folder>/Caches/images (memory only while
    // there is no data folder). An empty path keeps the cache in memory only.
    void setDiskDirectory(const std::filesystem::path& directory);
    std::filesystem::path diskDirectory() const;
    // The disk cache's most bytes; a smaller one takes effect at the next read or store.
    void setDiskCapacity(std::uint64_t bytes);
    std::uint64_t diskCapacity() const;

    // Without a place, for the view's bounds at the screen's scale as they are now (the largest
    // place while it has none).
    void setImage(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                  const std::shared_ptr<ui::Image>& placeholder, Completion completion = nullptr,
                  std::optional<ui::ImagePlace> place = std::nullopt);
    // Into the button's normal-state image.
    void setImage(const std::shared_ptr<ui::Button>& button, const std::string& url,
                  const std::shared_ptr<ui::Image>& placeholder, Completion completion = nullptr);
    // The picture alone, through the caches.
    void loadImage(const std::string& url, Completion completion, const ui::ImagePlace& place = {});
    // Forgets what the view asked for: a pending answer no longer reaches it.
    void cancelFor(const void* view);

    // These two read the disk on the calling thread: not for the main thread. A picture read
    // counts as a use of its file.
    bool diskImageExists(const std::string& key) const;
    std::shared_ptr<ui::Image> imageFromDiskCache(const std::string& key, const ui::ImagePlace& place = {});
    std::shared_ptr<ui::Image> imageFromMemoryCache(const std::string& key) const;
    // Bytes of the files in the disk cache.
    std::uint64_t diskCacheSize() const;
    size_t memoryCacheSize() const;
    void clearMemory();
    // A store still on its way when the disk is cleared is dropped.
    void clearDisk();
    // Stops every download, disk read and decode; their completions never run.
    void cancelAll();
    // cancelAll, an empty memory and the data folder's disk cache of the default size again (tests).
    void reset();
    // Addresses being read, waiting, downloaded or decoded.
    size_t activeDownloads() const;

    // The disk file name for a key: a hash, never text taken from the address.
    static std::string fileNameFor(const std::string& key);

private:
    struct Waiter {
        const void* target = nullptr;  // null: a plain load
        std::uint64_t ticket = 0;
        std::function<void(const std::shared_ptr<ui::Image>&)> apply;
        Completion completion;
        ui::ImagePlace place;
        std::weak_ptr<ui::View> owner;
        bool again = false;  // asked again for a place the shared decode was too small for
    };
    // One address on its way: read from disk, then waiting for its turn (`queued`), then
    // downloaded (`request` set), then decoded.
    struct Download {
        std::uint64_t id = 0;
        bool queued = false;
        HttpClient::RequestId request = 0;
        std::vector<Waiter> waiters;
    };
    // What the background tasks share with the loader; outlives it while they run.
    struct Shared;
    using Result = std::shared_ptr<ui::Image>;
    struct Wanted {
        std::weak_ptr<ui::View> owner;
        std::string url;
        std::uint64_t ticket = 0;
    };
    struct MemoryEntry {
        std::string key;
        std::shared_ptr<ui::Image> image;
        size_t cost = 0;
    };

    void load(const void* target, std::weak_ptr<ui::View> owner, const std::string& url,
              std::function<void(const std::shared_ptr<ui::Image>&)> apply, Completion completion,
              const ui::ImagePlace& place, bool again = false);
    std::vector<ui::ImagePlace> placesFor(const std::string& url) const;
    void readFromDisk(const std::string& url, std::uint64_t id);
    void diskRead(const std::string& url, std::uint64_t id, const Result& image);
    void enqueue(const std::string& url, std::uint64_t id);
    // Starts waiting downloads while fewer than maxDownloads run.
    void startQueued();
    std::map<std::string, Download>::iterator nextQueued();
    void finished(const std::string& url, HttpClient::RequestId request, HttpResponse& response);
    void decoded(const std::string& url, std::uint64_t id, const Result& image);
    void complete(const std::string& url, std::vector<Waiter> waiters, const Result& image, const HttpError& error);
    Download* downloadFor(const std::string& url, std::uint64_t id);
    // Runs `work` on the global queue and `done` with its result back on the main loop.
    void inBackground(std::function<Result()> work, std::function<void(const Result&)> done);
    bool stillWanted(const Waiter& waiter) const;
    void remember(const std::string& key, const std::shared_ptr<ui::Image>& image);
    std::filesystem::path directoryLocked() const;

    std::shared_ptr<Shared> shared_;
    std::shared_ptr<ImageLoader*> self_;  // background results come back through a weak copy
    HttpClient client_;
    mutable std::mutex mutex_;
    size_t memoryCapacity_;
    std::uint64_t diskCapacity_ = defaultDiskCapacity;
    size_t memoryUsage_ = 0;
    std::list<MemoryEntry> memory_;  // most recently used first
    std::unordered_map<std::string, std::list<MemoryEntry>::iterator> memoryIndex_;
    std::filesystem::path directory_;
    bool directorySet_ = false;
    std::filesystem::path trimmed_;  // the folder last trimmed to the capacity

    std::map<std::string, Download> downloads_;
    std::unordered_map<const void*, Wanted> wanted_;
    std::uint64_t nextTicket_ = 1;
    std::uint64_t nextDownload_ = 1;
};

}  // namespace services
