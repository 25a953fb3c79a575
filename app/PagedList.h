#pragma once
#include "app/PageWindow.h"
#include "app/ReloginAlert.h"
#include "net/CustomError.h"
#include "net/ReplyMsg.h"
#include "net/StandardFailure.h"
#include "net/Tool.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/WeakAnchor.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The paging rule the order pages, the wallet record pages and the photo notices share, and
// their handling of a list answer.
//
// Rows come in windows of a fixed size: the first load and every pull-to-refresh ask for the
// first window and replace the rows with a good answer; each load-more asks for the window
// after the rows shown and appends. Only a good answer moves the list on: a load-more that
// fails asks for the same window again next time, and a row removed through `removeAt` pulls
// the next window back by one, so no row of the back end is skipped. The end of the data is
// seen by row count: an error answer (the back end's no-data answer among them) that brings no
// new row since the last answer puts the footer into its no-more-data state. That count
// survives a new configuration, as a reused page keeps it. A good answer always brings the
// footer back from no-more-data.
//
// One request at a time: a load-more while a request is out is not sent (the footer stops at
// once, so header and footer never refresh together); a refresh supersedes an outstanding
// request. Every request carries its window; the answer of a superseded request or of an
// earlier configuration is dropped.
//
// Main thread only. The controls' actions and the delayed start hold the list weakly: a list
// that is gone ignores them.
template <typename Row>
class PagedList {
public:
    using Request = std::function<void(const PageWindow& window)>;

    // What the screen around the list adds to the answer handling; every hook may be empty.
    struct Hooks {
        std::string name = "列表";  // in the log line of a dropped answer
        std::function<std::optional<Row>(const base::Json& element)> makeRow;  // one element of "msg"
        std::function<void()> reloadData;                           // after every current answer
        std::function<std::shared_ptr<ui::View>()> messageView;    // the reply check's (null: front window)
        std::function<std::shared_ptr<ui::View>()> alertView;      // the expired-login alert's
        std::function<void()> willApply;                            // a current answer, before its check
        // In place of the kit's expired-login alert; `reload` loads the list again.
        std::function<void(std::function<void()> reload)> showExpiredLogin;
    };

    PagedList(int windowSize, Request request, Hooks hooks = {})
        : windowSize_(windowSize), request_(std::move(request)), hooks_(std::move(hooks)) {}
    PagedList(const PagedList&) = delete;
    PagedList& operator=(const PagedList&) = delete;

    // Ends the refreshing of the old controls (footer, then header), installs a new load-more
    // footer and pull-to-refresh header on `list`, empties the rows and goes back to the first
    // window. A request still out belongs to the old configuration.
    void configure(ui::ScrollView& list) {
        if (footer_) footer_->endRefreshing();
        if (header_) header_->endRefreshing();
        ++generation_;
        pending_.reset();
        rows_.clear();
        loaded_ = 0;
        footer_ = ui::RefreshFooter::create(base::WeakCallback::bind(anchor_.weak(), &PagedList::loadMore));
        header_ = ui::RefreshHeader::create(base::WeakCallback::bind(anchor_.weak(), &PagedList::refresh));
        list.setFooter(footer_);
        list.setHeader(header_);
    }

    // The header begins refreshing, which runs its action.
    void begin() {
        if (header_) header_->beginRefreshing();
    }

    // `begin` after `seconds`, unless the list is configured again before. `holder` is what
    // owns the list; the wait keeps it.
    void beginAfter(double seconds, std::shared_ptr<void> holder) {
        unsigned generation = generation_;
        base::DispatchQueue::main().asyncAfter(seconds, [this, holder, generation] {
            if (generation_ == generation) begin();
        });
    }

    // The header's action: the first window; its good answer replaces the rows. It supersedes
    // a request that is out.
    void refresh() {
        if (footer_ && footer_->isRefreshing()) footer_->endRefreshing();
        send(1, true);
    }

    // The footer's action: the window after the rows shown, appended by its good answer.
    void loadMore() {
        if (pending_) {
            // A refresh is out, or this load-more already: the footer does not run beside it.
            if (pendingIsRefresh_ && footer_) footer_->endRefreshing();
            return;
        }
        send(loaded_ + 1, false);
    }

    // Sends the request layer's POST of a window's request; its answers come to `answered` and
    // `transportFailed`. `holder` is what owns the list; the request keeps it.
    void post(const std::string& url, const base::Json& fields, const PageWindow& window,
              std::shared_ptr<void> holder) {
        Tool::POST(
            url, nullptr, fields,
            [this, holder, window](const base::Json& answer) { answered(window, answer); },
            [this, holder, window](const AppError& error) { transportFailed(window, error); });
    }

    // A list answer: the reply check, then the expired login, the error or the rows of "msg",
    // then the list reloaded. A late answer changes nothing.
    void answered(const PageWindow& window, const base::Json& answer) {
        if (!isCurrent(window)) return dropLate();
        if (hooks_.willApply) hooks_.willApply();
        auto reply = CustomError::check(answer, hooks_.messageView ? hooks_.messageView() : nullptr);
        if (reply.loginExpired) {
            stopped(window);
            showExpiredLogin();
        } else if (reply.error) {
            failed(window);
        } else {
            succeeded(window, rowsOf(answer));
        }
        if (hooks_.reloadData) hooks_.reloadData();
    }

    // No answer: both controls stop and the standard failure handler tells why.
    void transportFailed(const PageWindow& window, const AppError& error) {
        if (!stopped(window)) return dropLate();
        standardFailure()(error);
    }

    // A good answer's rows. False, and nothing changed, when the answer is late.
    bool succeeded(const PageWindow& window, std::vector<Row> rows) {
        if (!isCurrent(window)) return false;
        bool replace = pendingIsRefresh_;
        pending_.reset();
        if (replace) {
            rows_.clear();
            loaded_ = 0;
        }
        loaded_ += windowSize_;
        for (auto& row : rows) rows_.push_back(std::move(row));
        lastCount_ = rows_.size();
        endFooter();
        endHeader();
        return true;
    }

    // An error answer: the rows and the windows stay; no new row since the last answer means
    // the end.
    bool failed(const PageWindow& window) {
        if (!isCurrent(window)) return false;
        pending_.reset();
        if (rows_.size() == lastCount_) {
            if (footer_) footer_->endRefreshingWithNoMoreData();
        } else {
            endFooter();
            lastCount_ = rows_.size();
        }
        endHeader();
        return true;
    }

    // An expired login or a transport failure: both controls stop, nothing else changes.
    bool stopped(const PageWindow& window) {
        if (!isCurrent(window)) return false;
        pending_.reset();
        endFooter();
        endHeader();
        return true;
    }

    // Removes a row shown; the next load-more starts one row earlier, where the back end's
    // following row has moved up to.
    void removeAt(size_t index) {
        if (index >= rows_.size()) return;
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
        if (loaded_ > 0) --loaded_;
        if (lastCount_ > 0) --lastCount_;
    }

    // The answer to the request that is out, of the current configuration.
    bool isCurrent(const PageWindow& window) const {
        return pending_ && window.generation == generation_ && window.request == pending_->request;
    }
    bool isLoading() const { return pending_.has_value(); }
    // The window of the request that is out.
    const std::optional<PageWindow>& pending() const { return pending_; }
    const std::vector<Row>& rows() const { return rows_; }
    // A row to update in place (a cache of its own); null out of range.
    Row* row(size_t index) { return index < rows_.size() ? &rows_[index] : nullptr; }
    // The window the next load-more asks for.
    PageWindow nextWindow() const { return {loaded_ + 1, loaded_ + windowSize_, generation_, serial_ + 1}; }
    size_t lastCount() const { return lastCount_; }
    const std::shared_ptr<ui::RefreshHeader>& header() const { return header_; }
    const std::shared_ptr<ui::RefreshFooter>& footer() const { return footer_; }

private:
    void send(int startIndex, bool refresh) {
        PageWindow window{startIndex, startIndex + windowSize_ - 1, generation_, ++serial_};
        pending_ = window;
        pendingIsRefresh_ = refresh;
        if (request_) request_(window);
    }
    std::vector<Row> rowsOf(const base::Json& answer) const {
        std::vector<Row> rows;
        const base::Json& msg = ReplyMsg::of(answer);
        if (!hooks_.makeRow || !msg.is_array()) return rows;
        for (const auto& element : msg)
            if (auto row = hooks_.makeRow(element)) rows.push_back(std::move(*row));
        return rows;
    }
    void showExpiredLogin() {
        std::function<void()> reload = base::WeakCallback::bind(anchor_.weak(), &PagedList::begin);
        if (hooks_.showExpiredLogin) return hooks_.showExpiredLogin(reload);
        ReloginAlert::show(hooks_.alertView ? hooks_.alertView() : nullptr, reload);
    }
    void dropLate() const { base::Log::write(hooks_.name + ": 过期的回答, 丢弃"); }
    void endFooter() {
        if (footer_) footer_->endRefreshing();
    }
    void endHeader() {
        if (header_) header_->endRefreshing();
    }

    const int windowSize_;
    Request request_;
    Hooks hooks_;
    unsigned generation_ = 0;
    unsigned serial_ = 0;
    std::optional<PageWindow> pending_;
    bool pendingIsRefresh_ = false;
    int loaded_ = 0;  // rows of the back end the list covers: the next load-more starts after them
    std::vector<Row> rows_;
    size_t lastCount_ = 0;
    std::shared_ptr<ui::RefreshFooter> footer_;
    std::shared_ptr<ui::RefreshHeader> header_;
    base::WeakAnchor<PagedList> anchor_{this};
};
