#include "platform/services/ImageLoader.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/ResetRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/services/DataFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <tuple>

namespace services {

namespace {

bool isWebAddress(const std::string& url) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

std::uint64_t fnv1a(const std::string& text, std::uint64_t hash, bool reversed) {
    auto step = [&hash](unsigned char c) {
        hash ^= c;
        hash *= 1099511628211ull;
    };
    if (reversed) {
        for (auto it = text.rbegin(); it != text.rend(); ++it) step(static_cast<unsigned char>(*it));
    } else {
        for (unsigned char c : text) step(c);
    }
    return hash;
}

size_t costOf(const ui::Image& image) { return image.byteCount(); }

// A cache file holds its key (a JSON string, one line) and then the downloaded bytes, so a
// hash collision reads as a miss rather than as someone else's picture.
std::string fileHeader(const std::string& key) {
    return base::Json(key).dump(-1, ' ', false, base::Json::error_handler_t::replace) + "\n";
}

// Runs off the main thread, so the reductions a frame draws a photo from are made here too.
std::shared_ptr<ui::Image> decode(const std::vector<uint8_t>& bytes, const std::vector<ui::ImagePlace>& places) {
    auto image = ui::Image::fromData(bytes, places);
    if (image) image->makeReductions();
    return image;
}

// The picture's bytes of a cache file written for `key`: nothing for another key's file, and
// nothing (the file removed) for one larger than any picture, which no store wrote.
std::optional<std::vector<uint8_t>> readCacheBytes(const std::filesystem::path& file, const std::string& key) {
    std::error_code failure;
    if (!std::filesystem::is_regular_file(file, failure)) return std::nullopt;
    std::string header = fileHeader(key);
    std::uintmax_t size = std::filesystem::file_size(file, failure);
    if (failure || size < header.size()) return std::nullopt;
    if (size > header.size() + services::HttpOptions::pictureAnswerBytes) {
        std::filesystem::remove(file, failure);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return std::nullopt;
    if (!std::equal(header.begin(), header.end(), bytes.begin())) return std::nullopt;
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(header.size()));
    return bytes;
}

std::shared_ptr<ui::Image> readCacheFile(const std::filesystem::path& dir, const std::string& key,
                                         const std::vector<ui::ImagePlace>& places) {
    if (dir.empty()) return nullptr;
    std::filesystem::path file = dir / ImageLoader::fileNameFor(key);
    auto bytes = readCacheBytes(file, key);
    if (!bytes) return nullptr;
    auto image = decode(*bytes, places);
    if (image) {
        // A read is a use: the file becomes the most recently used (now, by the file system's clock).
        ::utimensat(AT_FDCWD, file.c_str(), nullptr, 0);
    } else {
        // A damaged file would only fail again: drop it so the next load downloads afresh.
        std::error_code failure;
        std::filesystem::remove(file, failure);
    }
    return image;
}

// Removes the least recently used files of `dir` until the rest take at most `budget` bytes.
void makeRoom(const std::filesystem::path& dir, std::uint64_t budget) {
    struct File {
        std::filesystem::file_time_type used;
        std::filesystem::path path;
        std::uintmax_t size;
    };
    std::vector<File> files;
    std::uint64_t total = 0;
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(dir, failure)) {
        std::error_code entryFailure;
        if (!entry.is_regular_file(entryFailure)) continue;
        auto size = entry.file_size(entryFailure);
        auto used = entry.last_write_time(entryFailure);
        if (entryFailure) continue;
        files.push_back({used, entry.path(), size});
        total += size;
    }
    if (total <= budget) return;
    std::sort(files.begin(), files.end(),
              [](const File& a, const File& b) { return std::tie(a.used, a.path) < std::tie(b.used, b.path); });
    for (const auto& file : files) {
        if (total <= budget) break;
        if (std::filesystem::remove(file.path, failure) || !std::filesystem::exists(file.path, failure))
            total -= file.size;
    }
}

}  // namespace

struct ImageLoader::Shared {
    // Moved on by clearDisk (main thread); a store started before it must not outlive it.
    std::atomic<std::uint64_t> diskGeneration{0};
    // Results posted (or about to be) and not yet run or dropped by the loop.
    std::atomic<int> pendingResults{0};
    // One change of the folder at a time: two stores could each make room for themselves and
    // together pass the capacity.
    std::mutex changing;

    void trim(const std::filesystem::path& dir, std::uint64_t capacity) {
        std::lock_guard lock(changing);
        makeRoom(dir, capacity);
    }

    void store(const std::filesystem::path& dir, std::uint64_t generation, std::uint64_t capacity,
               const std::string& key, const std::vector<uint8_t>& bytes) {
        if (dir.empty() || generation != diskGeneration) return;
        std::string header = fileHeader(key);
        // Room for it would take everything else, and still not be enough.
        if (header.size() + bytes.size() > capacity) return;
        std::lock_guard lock(changing);
        std::error_code failure;
        std::filesystem::create_directories(dir, failure);
        makeRoom(dir, capacity - header.size() - bytes.size());
        std::filesystem::path file = dir / fileNameFor(key);
        std::string_view body(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (!base::AtomicFile::write(file, {header, body})) {
            base::Log::write("image cache: could not write " + file.string());
        }
        // Written before the clear began: the clear removes it. Cleared meanwhile: remove it here.
        if (generation != diskGeneration) std::filesystem::remove(file, failure);
    }
};

ImageLoader& ImageLoader::shared() {
    static ImageLoader loader;
    return loader;
}

ImageLoader::ImageLoader(size_t memoryCapacityBytes)
    : shared_(std::make_shared<Shared>()), self_(std::make_shared<ImageLoader*>(this)),
      memoryCapacity_(memoryCapacityBytes) {}

std::string ImageLoader::fileNameFor(const std::string& key) {
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx",
                  static_cast<unsigned long long>(fnv1a(key, 14695981039346656037ull, false)),
                  static_cast<unsigned long long>(fnv1a(key, 0x84222325cbf29ce4ull, true)));
    return text;
}

void ImageLoader::setDiskDirectory(const std::filesystem::path& directory) {
    std::lock_guard lock(mutex_);
    directory_ = directory;
    directorySet_ = true;
}

void ImageLoader::setDiskCapacity(std::uint64_t bytes) {
    std::lock_guard lock(mutex_);
    diskCapacity_ = bytes;
    trimmed_.clear();
}

std::uint64_t ImageLoader::diskCapacity() const {
    std::lock_guard lock(mutex_);
    return diskCapacity_;
}

std::filesystem::path ImageLoader::diskDirectory() const {
    std::lock_guard lock(mutex_);
    return directoryLocked();
}

std::filesystem::path ImageLoader::directoryLocked() const {
    if (directorySet_) return directory_;
    std::filesystem::path data = DataFolder::path();
    return data.empty() ? data : data / "Caches" / "images";
}

void ImageLoader::setImage(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                           const std::shared_ptr<ui::Image>& placeholder, Completion completion,
                           std::optional<ui::ImagePlace> place) {
    if (!view) return;
    view->setImage(placeholder);
    std::weak_ptr<ui::ImageView> weak = view;
    load(view.get(), view, url, [weak](const std::shared_ptr<ui::Image>& image) {
        if (auto v = weak.lock()) v->setImage(image);
    }, std::move(completion), place.value_or(ui::ImagePlace::of(*view)));
}

void ImageLoader::setImage(const std::shared_ptr<ui::Button>& button, const std::string& url,
                           const std::shared_ptr<ui::Image>& placeholder, Completion completion) {
    if (!button) return;
    button->setImage(placeholder, ui::ControlState::normal);
    std::weak_ptr<ui::Button> weak = button;
    load(button.get(), button, url, [weak](const std::shared_ptr<ui::Image>& image) {
        if (auto b = weak.lock()) b->setImage(image, ui::ControlState::normal);
    }, std::move(completion), ui::ImagePlace::of(*button));
}

void ImageLoader::loadImage(const std::string& url, Completion completion, const ui::ImagePlace& place) {
    load(nullptr, {}, url, nullptr, std::move(completion), place);
}

void ImageLoader::cancelFor(const void* view) {
    auto wanted = wanted_.find(view);
    if (wanted == wanted_.end()) return;
    std::string url = wanted->second.url;
    wanted_.erase(wanted);
    auto download = downloads_.find(url);
    if (download == downloads_.end()) return;
    auto& waiters = download->second.waiters;
    std::erase_if(waiters, [view](const Waiter& w) { return w.target == view; });
    // A read or decode already running finishes anyway and fills the caches; a new request for
    // the address joins it rather than downloading again.
    if (!waiters.empty() || (!download->second.request && !download->second.queued)) return;
    bool running = download->second.request != 0;
    if (running) client_.cancel(download->second.request);
    downloads_.erase(download);
    if (running) startQueued();
}

void ImageLoader::load(const void* target, std::weak_ptr<ui::View> owner, const std::string& url,
                       std::function<void(const std::shared_ptr<ui::Image>&)> apply, Completion completion,
                       const ui::ImagePlace& place, bool again) {
    // A reused view wants only its latest address.
    if (target) cancelFor(target);
    // Answers the run loop dropped unrun (a reset) leave downloads nobody will finish.
    if (!downloads_.empty() && client_.inFlightCount() == 0 && shared_->pendingResults == 0) downloads_.clear();

    auto deliver = [&](const std::shared_ptr<ui::Image>& image, const HttpError& error) {
        if (image && apply) apply(image);
        if (completion) completion(image, error);
    };
    if (!isWebAddress(url)) {
        deliver(nullptr, {HttpErrorKind::BadURL, "not an http(s) address: " + url});
        return;
    }
    if (auto image = imageFromMemoryCache(url); image && image->serves(place)) {
        deliver(image, {});
        return;
    }

    std::uint64_t ticket = nextTicket_++;
    if (target) wanted_[target] = Wanted{owner, url, ticket};
    Waiter waiter{target, ticket, std::move(apply), std::move(completion), place, std::move(owner), again};
    auto running = downloads_.find(url);
    if (running != downloads_.end()) {
        running->second.waiters.push_back(std::move(waiter));
        return;
    }
    Download& download = downloads_[url];
    download.id = nextDownload_++;
    download.waiters.push_back(std::move(waiter));
    readFromDisk(url, download.id);
}

void ImageLoader::inBackground(std::function<Result()> work, std::function<void(const Result&)> done) {
    // Counts the result until its posted task has run or the loop dropped it unrun.
    std::shared_ptr<Shared> shared = shared_;
    shared->pendingResults++;
    std::shared_ptr<void> pending(nullptr, [shared](void*) { shared->pendingResults--; });
    std::weak_ptr<ImageLoader*> weakSelf = self_;
    base::DispatchQueue::global().async([pending, weakSelf, work = std::move(work), done = std::move(done)] {
        Result image = work();
        base::RunLoop::main().post([pending, weakSelf, done, image] {
            if (weakSelf.lock()) done(image);
        });
    });
}

ImageLoader::Download* ImageLoader::downloadFor(const std::string& url, std::uint64_t id) {
    auto found = downloads_.find(url);
    return found != downloads_.end() && found->second.id == id ? &found->second : nullptr;
}

std::vector<ui::ImagePlace> ImageLoader::placesFor(const std::string& url) const {
    std::vector<ui::ImagePlace> places;
    if (auto found = downloads_.find(url); found != downloads_.end())
        for (const auto& waiter : found->second.waiters) places.push_back(waiter.place);
    return places;
}

void ImageLoader::readFromDisk(const std::string& url, std::uint64_t id) {
    std::filesystem::path dir = diskDirectory();
    if (dir.empty()) {
        enqueue(url, id);
        return;
    }
    // The first read of a folder trims it: an earlier launch may have left it larger.
    std::uint64_t capacity = 0;
    bool trim = false;
    {
        std::lock_guard lock(mutex_);
        trim = trimmed_ != dir;
        trimmed_ = dir;
        capacity = diskCapacity_;
    }
    inBackground(
        [shared = shared_, dir, url, places = placesFor(url), trim, capacity] {
            if (trim) shared->trim(dir, capacity);
            return readCacheFile(dir, url, places);
        },
        [this, url, id](const Result& image) { diskRead(url, id, image); });
}

void ImageLoader::diskRead(const std::string& url, std::uint64_t id, const Result& image) {
    Download* download = downloadFor(url, id);
    if (!download) return;  // cancelled
    if (image) {
        remember(url, image);
        std::vector<Waiter> waiters = std::move(download->waiters);
        downloads_.erase(url);
        complete(url, std::move(waiters), image, {});
        return;
    }
    if (download->waiters.empty()) {
        downloads_.erase(url);  // nobody waits any more: no download
        return;
    }
    enqueue(url, id);
}

void ImageLoader::enqueue(const std::string& url, std::uint64_t id) {
    if (Download* download = downloadFor(url, id)) download->queued = true;
    startQueued();
}

void ImageLoader::startQueued() {
    size_t running = std::count_if(downloads_.begin(), downloads_.end(),
                                   [](const auto& entry) { return entry.second.request != 0; });
    for (; running < maxDownloads; ++running) {
        auto next = nextQueued();
        if (next == downloads_.end()) return;
        next->second.queued = false;
        // The request id is known only after get() returns; the answer always comes later, on the loop.
        const std::string url = next->first;
        auto request = std::make_shared<HttpClient::RequestId>(0);
        *request = client_.get(
            url, [this, url, request](HttpResponse& response) { finished(url, *request, response); },
            HttpOptions::picture());
        next->second.request = *request;
    }
}

std::map<std::string, ImageLoader::Download>::iterator ImageLoader::nextQueued() {
    auto onScreen = [](const Waiter& waiter) {
        if (!waiter.target) return true;  // a plain load: its caller waits for it
        auto view = waiter.owner.lock();
        if (!view || !view->window()) return false;
        for (auto above = view; above; above = above->superview())
            if (above->isHidden()) return false;
        return true;
    };
    auto best = downloads_.end(), first = downloads_.end();
    bool bestShows = false;
    for (auto it = downloads_.begin(); it != downloads_.end();) {
        Download& download = it->second;
        if (!download.queued) {
            ++it;
            continue;
        }
        std::erase_if(download.waiters, [this](const Waiter& waiter) { return !stillWanted(waiter); });
        if (download.waiters.empty()) {
            it = downloads_.erase(it);  // nobody wants it any more: never asked for
            continue;
        }
        if (first == downloads_.end() || download.id < first->second.id) first = it;
        bool shows = std::any_of(download.waiters.begin(), download.waiters.end(), onScreen);
        if (shows && (!bestShows || download.id < best->second.id)) {
            best = it;
            bestShows = true;
        }
        ++it;
    }
    return bestShows ? best : first;
}

bool ImageLoader::stillWanted(const Waiter& waiter) const {
    if (!waiter.target) return true;
    auto wanted = wanted_.find(waiter.target);
    return wanted != wanted_.end() && wanted->second.ticket == waiter.ticket && !wanted->second.owner.expired();
}

void ImageLoader::finished(const std::string& url, HttpClient::RequestId request, HttpResponse& response) {
    auto found = downloads_.find(url);
    if (found == downloads_.end() || found->second.request != request) return;
    Download& download = found->second;
    download.request = 0;  // decoding: no longer cancellable, and its turn passes to the next
    if (response.error) {
        base::Log::write("image load failed: " + response.error.description() + " (" + url + ")");
        std::vector<Waiter> waiters = std::move(download.waiters);
        downloads_.erase(found);
        complete(url, std::move(waiters), nullptr, response.error);
        startQueued();
        return;
    }
    std::uint64_t id = download.id;
    std::filesystem::path dir = diskDirectory();
    std::uint64_t capacity = diskCapacity();
    std::shared_ptr<Shared> shared = shared_;
    std::uint64_t generation = shared->diskGeneration;
    auto bytes = std::make_shared<const std::vector<uint8_t>>(std::move(response.bytes));
    // Stored before the picture is handed out, so the disk cache's size is right once it shows.
    inBackground(
        [shared, dir, generation, capacity, url, bytes, places = placesFor(url)] {
            Result image = decode(*bytes, places);
            if (image) shared->store(dir, generation, capacity, url, *bytes);
            return image;
        },
        [this, url, id](const Result& image) { decoded(url, id, image); });
    startQueued();
}

void ImageLoader::decoded(const std::string& url, std::uint64_t id, const Result& image) {
    Download* download = downloadFor(url, id);
    if (!download) return;  // cancelled
    std::vector<Waiter> waiters = std::move(download->waiters);
    downloads_.erase(url);
    HttpError error;
    if (image) {
        remember(url, image);
    } else {
        error = {HttpErrorKind::Other, "the answer is not a picture"};
        base::Log::write("image load failed: " + error.description() + " (" + url + ")");
    }
    complete(url, std::move(waiters), image, error);
}

void ImageLoader::complete(const std::string& url, std::vector<Waiter> waiters, const Result& image,
                           const HttpError& error) {
    // Callbacks may ask for new pictures: take each waiter's right before calling it.
    for (auto& waiter : waiters) {
        if (!stillWanted(waiter)) continue;
        // Joined a decode already under way for smaller places: decoded again, for its own.
        if (image && !waiter.again && !image->serves(waiter.place)) {
            load(waiter.target, waiter.owner, url, std::move(waiter.apply),
                 std::move(waiter.completion), waiter.place, true);
            continue;
        }
        if (waiter.target) wanted_.erase(waiter.target);
        if (image && waiter.apply) waiter.apply(image);
        if (waiter.completion) waiter.completion(image, error);
    }
}

void ImageLoader::remember(const std::string& key, const std::shared_ptr<ui::Image>& image) {
    size_t cost = costOf(*image);
    std::lock_guard lock(mutex_);
    if (auto old = memoryIndex_.find(key); old != memoryIndex_.end()) {
        // A larger decode of the picture serves every place a smaller one does.
        if (old->second->image->pixelWidth() > image->pixelWidth()) return;
        memoryUsage_ -= old->second->cost;
        memory_.erase(old->second);
        memoryIndex_.erase(old);
    }
    if (cost > memoryCapacity_) return;
    memory_.push_front({key, image, cost});
    memoryIndex_[key] = memory_.begin();
    memoryUsage_ += cost;
    while (memoryUsage_ > memoryCapacity_ && !memory_.empty()) {
        memoryUsage_ -= memory_.back().cost;
        memoryIndex_.erase(memory_.back().key);
        memory_.pop_back();
    }
}

std::shared_ptr<ui::Image> ImageLoader::imageFromMemoryCache(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto found = memoryIndex_.find(key);
    if (found == memoryIndex_.end()) return nullptr;
    // Touching an entry makes it the most recently used one.
    auto& list = const_cast<std::list<MemoryEntry>&>(memory_);
    list.splice(list.begin(), list, found->second);
    return found->second->image;
}

bool ImageLoader::diskImageExists(const std::string& key) const {
    std::filesystem::path dir = diskDirectory();
    if (dir.empty()) return false;
    // The key line is enough; the picture itself is read when it is asked for.
    std::ifstream in(dir / fileNameFor(key), std::ios::binary);
    std::string line;
    return in && std::getline(in, line) && line + "\n" == fileHeader(key);
}

std::shared_ptr<ui::Image> ImageLoader::imageFromDiskCache(const std::string& key, const ui::ImagePlace& place) {
    return readCacheFile(diskDirectory(), key, {place});
}

std::uint64_t ImageLoader::diskCacheSize() const {
    std::filesystem::path dir = diskDirectory();
    std::uint64_t total = 0;
    std::error_code failure;
    if (dir.empty() || !std::filesystem::is_directory(dir, failure)) return 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir, failure)) {
        if (entry.is_regular_file(failure)) {
            auto size = entry.file_size(failure);
            if (!failure) total += size;
        }
    }
    return total;
}

size_t ImageLoader::memoryCacheSize() const {
    std::lock_guard lock(mutex_);
    return memoryUsage_;
}

void ImageLoader::clearMemory() {
    std::lock_guard lock(mutex_);
    memory_.clear();
    memoryIndex_.clear();
    memoryUsage_ = 0;
}

void ImageLoader::clearDisk() {
    std::filesystem::path dir = diskDirectory();
    shared_->diskGeneration++;
    std::error_code failure;
    if (dir.empty() || !std::filesystem::is_directory(dir, failure)) return;
    for (const auto& entry : std::filesystem::directory_iterator(dir, failure)) {
        std::filesystem::remove_all(entry.path(), failure);
    }
}

void ImageLoader::cancelAll() {
    for (auto& [url, download] : downloads_) client_.cancel(download.request);
    downloads_.clear();
    wanted_.clear();
}

void ImageLoader::reset() {
    cancelAll();
    clearMemory();
    std::lock_guard lock(mutex_);
    directory_.clear();
    directorySet_ = false;
    diskCapacity_ = defaultDiskCapacity;
    trimmed_.clear();
}

size_t ImageLoader::activeDownloads() const { return downloads_.size(); }

}  // namespace services

namespace {

[[maybe_unused]] const bool registeredReset =
    base::ResetRegistry::add("services::ImageLoader", base::ResetRegistry::Layer::services, [] {
        services::ImageLoader::shared().reset();
    });

}  // namespace
