/*
 * Keeps the process-wide photo folder and camera picture behind one mutex, and lists the folder's
 * image files. Setting a camera image bumps a picture counter, then posts cameraImageChanged once
 * the lock is released. A scanner that reports the number it read through cameraPictureRead makes
 * cameraSeesEmptyScene true until the next set. A registered reset clears the folder and the
 * camera, which also moves the counter and posts once more.
 */
#include "platform/services/PhotoLibrary.h"

#include "platform/base/ResetRegistry.h"
#include "platform/base/NotificationCenter.h"

#include <algorithm>
#include <mutex>
#include <system_error>

namespace services {

namespace {

struct State {
    std::mutex mutex;
    std::filesystem::path folder;
    std::filesystem::path camera;
    // Starts at 0 and grows by one on each setCameraImage, including sets of the same path or an
    // empty one.
    uint64_t pictureNumber = 0;
    uint64_t readNumber = 0;  // the picture whose codes were read; 0: none
};

// A function-local static, so the state is built on first use, even when a reset or another static
// initialiser reaches it first.
State& state() {
    static State s;
    return s;
}

bool isImageName(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // Lowers the extension byte by byte, so "IMG.JPG" matches as ".jpg".
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

}  // namespace

void PhotoLibrary::setFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(state().mutex);
    state().folder = folder;
}

std::filesystem::path PhotoLibrary::folder() {
    std::lock_guard lock(state().mutex);
    return state().folder;
}

std::vector<std::filesystem::path> PhotoLibrary::imageFiles() {
    std::vector<std::filesystem::path> files;
    // folder() copies the path under the lock, so the directory scan runs without holding the
    // mutex.
    auto dir = folder();
    if (dir.empty()) return files;
    std::error_code ec;
    // A failed open or a failed step ends the loop quietly, and whatever was found so far is still
    // sorted and returned.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // A file whose type cannot be read counts as not regular and is skipped.
        if (it->is_regular_file(typeError) && isImageName(it->path())) files.push_back(it->path());
    }
    // Compares file-name strings byte by byte, so "B.png" sorts before "a.png".
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
    return files;
}

void PhotoLibrary::setCameraImage(const std::filesystem::path& path) {
    {
        std::lock_guard lock(state().mutex);
        state().camera = path;
        ++state().pictureNumber;
    }
    // Posted after the lock is released, so observers can call back into the library without
    // locking the non-recursive mutex twice.
    base::NotificationCenter::defaultCenter().post(cameraImageChanged);
}

std::filesystem::path PhotoLibrary::cameraImage() {
    std::lock_guard lock(state().mutex);
    return state().camera;
}

uint64_t PhotoLibrary::cameraPictureNumber() {
    std::lock_guard lock(state().mutex);
    return state().pictureNumber;
}

void PhotoLibrary::cameraPictureRead(uint64_t number) {
    std::lock_guard lock(state().mutex);
    state().readNumber = number;
}

bool PhotoLibrary::cameraSeesEmptyScene() {
    std::lock_guard lock(state().mutex);
    // Zero means nothing has been read yet, so a fresh start is never an empty scene. After a set
    // moves the number to 3 and cameraPictureRead(3) is called, this is true until the next set
    // makes it 4.
    return state().readNumber != 0 && state().readNumber == state().pictureNumber;
}

bool PhotoLibrary::hasCamera() {
    auto path = cameraImage();
    std::error_code ec;
    // The error_code overload makes a missing or unreadable path give false instead of throwing.
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace services

namespace {

[[maybe_unused]] const bool registeredReset =
    base::ResetRegistry::add("services::PhotoLibrary", base::ResetRegistry::Layer::services, [] {
        services::PhotoLibrary::setFolder({});
        services::PhotoLibrary::setCameraImage({});
    });

}  // namespace
