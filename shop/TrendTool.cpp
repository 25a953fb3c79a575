/*
 * Uploads pictures one at a time on the calling thread. The loop waits on a fresh semaphore for
 * each answer. Batch, guarded by its mutex, carries the next index, the number of good answers and
 * the result string that the answers build. The outcome is decided only after the loop ends.
 */
#include "shop/TrendTool.h"

#include "net/Address.h"
#include "net/CustomError.h"
#include "net/Tool.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/base/Semaphore.h"

#include <mutex>

namespace {

// What the loop on the background thread shares with the answers on the main thread.
struct Batch {
    std::mutex mutex;
    std::string result;
    // The next picture to send. An expired login sets it to count, which ends the loop.
    size_t index = 0;
    size_t count = 0;
    size_t good = 0;
};

}  // namespace

void TrendTool::uploadImageWithImagearr(const std::vector<std::shared_ptr<ui::Image>>& images,
                                        std::weak_ptr<ui::View> view, Result success, Result failure) {
    auto batch = std::make_shared<Batch>();
    batch->count = images.size();
    std::string url = Address::backend("api/KXShopNotice");

    while (true) {
        size_t index;
        {
            std::lock_guard guard(batch->mutex);
            if (batch->index >= batch->count) break;
            index = batch->index;
        }
        // A photo the picker could not decode is a failed image of the batch, as a failed upload is.
        if (!images[index]) {
            std::lock_guard guard(batch->mutex);
            ++batch->index;
            continue;
        }
        auto done = std::make_shared<base::Semaphore>(0);
        Tool::uploadImageWithImage(
            images[index], url, nullptr,
            [batch, done, view, success](const base::Json& answer) {
                auto reply = CustomError::check(answer, view.lock());
                bool expired = false;
                {
                    std::lock_guard guard(batch->mutex);
                    if (reply.loginExpired) {
                        batch->result = kLoginExpired;
                        // Setting index to count ends the loop: the increment after the wait
                        // leaves it at count + 1, still past the end.
                        batch->index = batch->count;
                        expired = true;
                    } else if (!reply.error) {
                        ++batch->good;
                        // Example: three good answers give kUploaded, then "|", then "|".
                        if (batch->result.empty()) {
                            batch->result = kUploaded;
                        } else {
                            batch->result += base::stringWithFormat("|%@", std::string());
                        }
                    }
                }
                // Reported before the loop may move on, so the alert comes before the outcome.
                if (expired && success) success(kLoginExpired);
                base::Log::write("chenggong -------");
                done->signal();
            },
            [done](const AppError&) { done->signal(); });
        done->wait();
        std::lock_guard guard(batch->mutex);
        ++batch->index;
    }

    std::string result;
    bool allGood;
    {
        std::lock_guard guard(batch->mutex);
        result = batch->result;
        // An empty batch is a failure. So is a batch with any null, failed or expired picture,
        // since good then falls short of count.
        allGood = batch->count > 0 && batch->good == batch->count;
    }
    if (allGood) {
        if (success) success(result);
    } else if (failure) {
        failure(kFailed);
    }
}
