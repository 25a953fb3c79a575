/*
 * Runs the decode loop on the global queue and posts the whole list back to the main run loop in
 * one task.
 */
#include "platform/services/PhotoDecoder.h"

#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Image.h"

namespace services {

void PhotoDecoder::start(std::vector<std::filesystem::path> files, Options options, std::function<void(Photos)> done) {
    base::DispatchQueue::global().async([files = std::move(files), options, done = std::move(done)]() mutable {
        Photos photos;
        for (const auto& file : files) {
            auto photo = ui::Image::fromFile(file.string(), options.place);
            // A file that does not decode still takes its slot as nullptr, so photos[i] always
            // belongs to files[i]; reductions are made only for a decoded picture.
            if (photo && options.reductions) photo->makeReductions();
            photos.push_back(std::move(photo));
        }
        // Moved on, so that whatever `done` holds is released on the main thread.
        base::RunLoop::main().post(
            [done = std::move(done), photos = std::move(photos)]() mutable { done(std::move(photos)); });
    });
}

}  // namespace services
