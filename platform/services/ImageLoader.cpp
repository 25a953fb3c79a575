#include "platform/services/ImageLoader.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/services/DataFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>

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

size_t costOf(const ui::Image& image) {
    return static_cast<size_t>(image.pixelWidth()) * static_cast<size_t>(image.pixelHeight()) * 4;
}

// A cache file holds its key (a JSON string, one line) and then the downloaded bytes, so a
// hash collision reads as a miss rather than as someone else's picture.
std::string fileContents(const std::string& key, const std::string& bytes) {
    return base::Json(key).dump(-1, ' ', false, base::Json::error_handler_t::replace) + "\n" + bytes;
}

std::shared_ptr<ui::Image> decode(const std::string& bytes) {
    return ui::Image::fromData(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace

ImageLoader& ImageLoader::shared() {
    static ImageLoader loader;
    return loader;
}

ImageLoader::ImageLoader(size_t memoryCapacityBytes) : memoryCapacity_(memoryCapacityBytes) {}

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
                           const std::shared_ptr<ui::Image>& placeholder, Completion completion) {
    if (!view) return;
    view->setImage(placeholder);
    std::weak_ptr<ui::ImageView> weak = view;
    load(view.get(), view, url, [weak](const std::shared_ptr<ui::Image>& image) {
        if (auto v = weak.lock()) v->setImage(image);
    }, std::move(completion));
}

void ImageLoader::setImage(const std::shared_ptr<ui::Button>& button, const std::string& url,
                           const std::shared_ptr<ui::Image>& placeholder, Completion completion) {
    if (!button) return;
    button->setImage(placeholder, ui::ControlState::normal);
    std::weak_ptr<ui::Button> weak = button;
    load(button.get(), button, url, [weak](const std::shared_ptr<ui::Image>& image) {
        if (auto b = weak.lock()) b->setImage(image, ui::ControlState::normal);
    }, std::move(completion));
}

void ImageLoader::loadImage(const std::string& url, Completion completion) {
    load(nullptr, {}, url, nullptr, std::move(completion));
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
    if (waiters.empty()) {
        client_.cancel(download->second.request);
        downloads_.erase(download);
    }
}

void ImageLoader::load(const void* target, std::weak_ptr<const void> owner, const std::string& url,
                       std::function<void(const std::shared_ptr<ui::Image>&)> apply, Completion completion) {
    // A reused view wants only its latest address.
    if (target) cancelFor(target);
    // Answers the run loop dropped unrun (a reset) leave downloads nobody will finish.
    if (!downloads_.empty() && client_.inFlightCount() == 0) downloads_.clear();

    auto deliver = [&](const std::shared_ptr<ui::Image>& image, const HttpError& error) {
        if (image && apply) apply(image);
        if (completion) completion(image, error);
    };
    if (!isWebAddress(url)) {
        deliver(nullptr, {HttpErrorKind::BadURL, "not an http(s) address: " + url});
        return;
    }
    if (auto image = imageFromMemoryCache(url)) {
        deliver(image, {});
        return;
    }
    if (auto image = imageFromDiskCache(url)) {
        remember(url, image);
        deliver(image, {});
        return;
    }

    std::uint64_t ticket = nextTicket_++;
    if (target) wanted_[target] = Wanted{std::move(owner), url, ticket};
    Waiter waiter{target, ticket, std::move(apply), std::move(completion)};
    auto running = downloads_.find(url);
    if (running != downloads_.end()) {
        running->second.waiters.push_back(std::move(waiter));
        return;
    }
    Download& download = downloads_[url];
    download.waiters.push_back(std::move(waiter));
    // The id is known only after get() returns; the answer always comes later, on the loop.
    auto id = std::make_shared<HttpClient::RequestId>(0);
    *id = client_.get(url, [this, url, id](const HttpResponse& response) { finished(url, *id, response); });
    download.request = *id;
}

bool ImageLoader::stillWanted(const Waiter& waiter) const {
    if (!waiter.target) return true;
    auto wanted = wanted_.find(waiter.target);
    return wanted != wanted_.end() && wanted->second.ticket == waiter.ticket && !wanted->second.owner.expired();
}

void ImageLoader::finished(const std::string& url, HttpClient::RequestId request, const HttpResponse& response) {
    auto download = downloads_.find(url);
    if (download == downloads_.end() || download->second.request != request) return;
    std::vector<Waiter> waiters = std::move(download->second.waiters);
    downloads_.erase(download);

    std::shared_ptr<ui::Image> image;
    HttpError error = response.error;
    if (!error) {
        image = decode(response.body);
        if (image) {
            remember(url, image);
            storeOnDisk(url, response.body);
        } else {
            error = {HttpErrorKind::Other, "the answer is not a picture"};
        }
    }
    if (error) base::Log::write("image load failed: " + error.description() + " (" + url + ")");

    // Callbacks may ask for new pictures: take each waiter's right before calling it.
    for (auto& waiter : waiters) {
        if (!stillWanted(waiter)) continue;
        if (waiter.target) wanted_.erase(waiter.target);
        if (image && waiter.apply) waiter.apply(image);
        if (waiter.completion) waiter.completion(image, error);
    }
}

void ImageLoader::remember(const std::string& key, const std::shared_ptr<ui::Image>& image) {
    size_t cost = costOf(*image);
    std::lock_guard lock(mutex_);
    if (auto old = memoryIndex_.find(key); old != memoryIndex_.end()) {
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

void ImageLoader::storeOnDisk(const std::string& key, const std::string& bytes) {
    std::filesystem::path dir = diskDirectory();
    if (dir.empty()) return;
    std::error_code failure;
    std::filesystem::create_directories(dir, failure);
    if (!base::AtomicFile::write(dir / fileNameFor(key), fileContents(key, bytes))) {
        base::Log::write("image cache: could not write " + (dir / fileNameFor(key)).string());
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
    return in && std::getline(in, line) && line + "\n" == fileContents(key, "");
}

std::shared_ptr<ui::Image> ImageLoader::imageFromDiskCache(const std::string& key) {
    std::filesystem::path dir = diskDirectory();
    if (dir.empty()) return nullptr;
    std::filesystem::path file = dir / fileNameFor(key);
    auto contents = base::AtomicFile::read(file);
    if (!contents) return nullptr;
    std::string header = fileContents(key, "");
    if (contents->compare(0, header.size(), header) != 0) return nullptr;
    auto image = decode(contents->substr(header.size()));
    if (!image) {
        // A damaged file would only fail again: drop it so the next load downloads afresh.
        std::error_code failure;
        std::filesystem::remove(file, failure);
    }
    return image;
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

size_t ImageLoader::activeDownloads() const { return downloads_.size(); }

}  // namespace services
