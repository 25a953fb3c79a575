#pragma once
#include "platform/ui/ImagePlace.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace ui {
class Image;
}

namespace services {

// How the phone's pickers and camera read their photos: the files are decoded off the main
// thread, one after another on the global queue, each no larger than `place` needs, and the
// pictures come back in one posted task on the main thread, in the files' order, nullptr for a
// file that does not decode (damaged, unknown, past the decode budget).
class PhotoDecoder {
public:
    using Photos = std::vector<std::shared_ptr<ui::Image>>;

    struct Options {
        ui::ImagePlace place;  // empty: the screen zoomed 3x, as an upload is sent
        // Halved copies made with the decode, for a picture that is drawn on screen.
        bool reductions = false;
    };

    // `done` runs on the main thread only while `owner` lives. The worker keeps nothing of the
    // caller's but the weak owner, so a screen or view is never released off the main thread.
    template <class T>
    static void decode(std::vector<std::filesystem::path> files, Options options, std::weak_ptr<T> owner,
                       std::function<void(T&, Photos)> done) {
        start(std::move(files), options, [owner = std::move(owner), done = std::move(done)](Photos photos) {
            if (auto self = owner.lock()) done(*self, std::move(photos));
        });
    }

private:
    static void start(std::vector<std::filesystem::path> files, Options options, std::function<void(Photos)> done);
};

}  // namespace services
