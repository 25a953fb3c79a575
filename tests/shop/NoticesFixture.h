/*
 * Stands in for the photo wall's back end over StubServer. The list endpoint pages through
 * numbered notices by an inclusive, 1-based startIndex..endIndex range, unless a queued answer is
 * waiting. Uploads take queued answers in order and a plain good() once the queue runs out, and
 * they record the most that were ever in flight at once. Deletes remove a notice by snid. Any path
 * under /Image/shop/ gets a 120×90 PNG, and every other path gets a 404. The handlers and the
 * test's setters share state through mutex_ and atomics.
 */
#pragma once
#include "shop/TrendsViewController.h"
#include "tests/support/MerchantScreensFixture.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshFooter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The photo wall over a stub back end: the notices the list pages through, the answers the
// next uploads get (in order; good once they run out), and the pictures as small PNGs.
class NoticesFixture : public MerchantScreensFixture {
protected:
    static constexpr const char* kList = "/api/SelectNotice";
    static constexpr const char* kUpload = "/api/KXShopNotice";
    static constexpr const char* kDelete = "/api/DeleteNotice";

    // Each handler captures this, so the routes only work while the fixture exists.
    NoticesFixture() {
        server().on("POST", kList, [this](const StubServer::Request& request) { return listAnswer(request); });
        server().on("POST", kUpload, [this](const StubServer::Request&) { return uploadAnswer(); });
        server().on("POST", kDelete, [this](const StubServer::Request& request) { return deleteAnswer(request); });
        server().setFallback([](const StubServer::Request& request) {
            // rfind with position 0 is a prefix test: only paths that start with "/Image/shop/"
            // get the picture.
            if (request.path.rfind("/Image/shop/", 0) != 0) return StubServer::Reply::text("not found", 404);
            return StubServer::Reply::text(picturePng({120, 90}), 200, "image/png");
        });
    }

    // Returns the PNG's bytes as a string so they can be used directly as a reply body.
    static std::string picturePng(ui::Size size, uint32_t argb = 0xFF3399CC) {
        auto png = ui::Image::solid(size, argb)->pngData();
        return std::string(png.begin(), png.end());
    }

    // Numbers the notices 1..count, for example 3 gives {1, 2, 3}. Deletes made earlier are
    // dropped by this reset.
    void setNotices(int count) {
        std::lock_guard guard(mutex_);
        notices_.clear();
        for (int i = 0; i < count; ++i) notices_.push_back(i + 1);
    }
    // Each queued answer is used once, ahead of any paging, in the order it was queued.
    void answerListWith(base::Json answer) {
        std::lock_guard guard(mutex_);
        nextList_.push_back(std::move(answer));
    }
    // Replaces whatever upload answers are still queued rather than adding to them.
    void answerUploadsWith(std::vector<base::Json> answers) {
        std::lock_guard guard(mutex_);
        uploads_.assign(answers.begin(), answers.end());
    }
    int mostUploadsAtOnce() const { return mostAtOnce_; }

    // The notices are set before the wall is created, so its first list request already sees them.
    std::shared_ptr<TrendsViewController> openWall(int notices) {
        setNotices(notices);
        wall = TrendsViewController::create();
        showInNavigation(wall);
        EXPECT_TRUE(Succeeded(idle()));
        return wall;
    }

    std::vector<std::string> shownIds() const {
        std::vector<std::string> ids;
        // Notices without a snid show as "?".
        for (const auto& row : wall->rowArray()) ids.push_back(row->T_snid.value_or("?"));
        return ids;
    }
    // Inclusive on both ends: ids(1, 3) gives {"1", "2", "3"}.
    static std::vector<std::string> ids(int from, int to) {
        std::vector<std::string> out;
        for (int i = from; i <= to; ++i) out.push_back(std::to_string(i));
        return out;
    }

    // The navigation bar's right items, from the right edge: 0 delete mode, 1 add.
    ui::CommandResult tapBarItem(size_t index) {
        auto bar = rootNavigation()->navigationBar();
        const auto& items = bar->rightItemViews();
        if (index >= items.size()) return ui::CommandResult::failure("no such bar item");
        // The item's frame is converted to window coordinates, which is what tapAt needs.
        auto frame = bar->convertRectTo(items[index]->frame(), nullptr);
        return tapAt(frame.midX(), frame.midY());
    }
    ui::CommandResult tapDeleteMode() { return tapBarItem(0); }
    ui::CommandResult tapAdd() { return tapBarItem(1); }

    // Scrolled to the end; content shorter than the grid loads more on a drag up instead.
    ui::CommandResult loadMore() {
        // Falls back to swiping up only when the scroll did not start a footer refresh and no new
        // list request went out, so a load is never triggered twice.
        size_t before = server().requestsTo(kList).size();
        auto result = scrollEnd();
        if (!result.ok || !wall->list().footer()->isRefreshing()) {
            if (server().requestsTo(kList).size() == before) result = swipe("up");
        }
        return result;
    }

    ui::RefreshState footerState() const { return wall->list().footer()->state(); }

    std::shared_ptr<TrendsViewController> wall;

private:
    // With 25 notices, startIndex 21 and endIndex 30 return ids 21 to 25. A range past the end
    // returns the failed "无此数据!!" answer instead of an empty list.
    StubServer::Reply listAnswer(const StubServer::Request& request) {
        std::lock_guard guard(mutex_);
        if (!nextList_.empty()) {
            auto answer = nextList_.front();
            nextList_.pop_front();
            return StubServer::Reply::json(answer);
        }
        int start = std::stoi(request.field("startIndex").value_or("0"));
        int end = std::stoi(request.field("endIndex").value_or("0"));
        base::Json rows = base::Json::array();
        for (int i = start; i <= end && i <= static_cast<int>(notices_.size()); ++i) {
            int id = notices_[i - 1];
            rows.push_back({{"snimage", "n" + std::to_string(id) + ".png"}, {"snid", std::to_string(id)}});
        }
        if (rows.empty()) return StubServer::Reply::json(failed("无此数据!!"));
        return StubServer::Reply::json({{"retvalue", 0}, {"msg", rows}});
    }

    StubServer::Reply deleteAnswer(const StubServer::Request& request) {
        std::lock_guard guard(mutex_);
        std::string id = request.field("snid").value_or("");
        // Removes every notice whose id matches snid. The answer is good() even when nothing
        // matched.
        notices_.erase(std::remove_if(notices_.begin(), notices_.end(), [&](int n) { return std::to_string(n) == id; }),
                       notices_.end());
        return StubServer::Reply::json(good());
    }

    // The peak is raised with a compare-and-swap loop: on failure, compare_exchange_weak reloads
    // most, so the loop stops once this count is stored or a higher one is already there.
    StubServer::Reply uploadAnswer() {
        int now = ++inFlight_;
        int most = mostAtOnce_.load();
        while (now > most && !mostAtOnce_.compare_exchange_weak(most, now)) {
        }
        // Long enough that a second upload sent early would overlap this one.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        base::Json answer = good();
        {
            std::lock_guard guard(mutex_);
            if (!uploads_.empty()) {
                answer = uploads_.front();
                uploads_.pop_front();
            }
        }
        // The in-flight count drops only after the answer has been chosen, so the sleep and the
        // queue pop both count as in flight.
        --inFlight_;
        return StubServer::Reply::json(answer);
    }

    std::mutex mutex_;
    // Notice ids in list order; listAnswer reads them by 1-based position.
    std::vector<int> notices_;
    std::deque<base::Json> nextList_;
    std::deque<base::Json> uploads_;
    std::atomic<int> inFlight_{0};
    // The highest inFlight_ value seen. A peak of 1 means the uploads never overlapped.
    std::atomic<int> mostAtOnce_{0};
};
