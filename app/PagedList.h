#pragma once
#include "app/PageWindow.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The paging rule the order pages, the wallet record pages and the photo notices share.
//
// Rows come in windows of a fixed size: the first load and every pull-to-refresh ask for the
// first window and replace the rows with a good answer; each load-more asks for the next
// window and appends. The end of the data is seen by row count: an error answer (the back
// end's no-data answer among them) that brings no new row since the last answer puts the
// footer into its no-more-data state. That count survives a new configuration, as a reused
// page keeps it. A good answer always brings the footer back from no-more-data.
//
// A list can be configured again while a request is out; every request carries its window,
// and an answer whose window belongs to an earlier configuration is dropped.
//
// Main thread only. The controls' actions hold the list weakly: a list that is gone ignores them.
template <typename Row>
class PagedList {
public:
    using Request = std::function<void(const PageWindow& window)>;

    PagedList(int windowSize, Request request) : windowSize_(windowSize), request_(std::move(request)) {
        window_.endIndex = windowSize;
    }
    PagedList(const PagedList&) = delete;
    PagedList& operator=(const PagedList&) = delete;

    // Ends the refreshing of the old controls (footer, then header), installs a new load-more
    // footer and pull-to-refresh header on `list`, empties the rows and goes back to the first
    // window.
    void configure(ui::ScrollView& list) {
        if (footer_) footer_->endRefreshing();
        if (header_) header_->endRefreshing();
        ++window_.generation;
        rows_.clear();
        window_.startIndex = 1;
        window_.endIndex = windowSize_;
        std::weak_ptr<int> alive = alive_;
        footer_ = ui::RefreshFooter::create([this, alive] {
            if (alive.lock()) loadMore();
        });
        header_ = ui::RefreshHeader::create([this, alive] {
            if (alive.lock()) refresh();
        });
        list.setFooter(footer_);
        list.setHeader(header_);
    }

    // The header begins refreshing, which runs its action.
    void begin() {
        if (header_) header_->beginRefreshing();
    }

    // The header's action: the first window; its good answer replaces the rows.
    void refresh() {
        isDown_ = true;
        window_.startIndex = 1;
        window_.endIndex = windowSize_;
        send();
    }

    // The footer's action: the next window, appended by its good answer. It also drops a
    // replace left over from a failed refresh: otherwise that page's answer would wipe the list.
    void loadMore() {
        window_.startIndex += windowSize_;
        window_.endIndex += windowSize_;
        isDown_ = false;
        send();
    }

    // A good answer's rows. False, and nothing changed, when the answer is late.
    bool succeeded(const PageWindow& window, std::vector<Row> rows) {
        if (!isCurrent(window)) return false;
        if (isDown_) {
            rows_.clear();
            isDown_ = false;
        }
        for (auto& row : rows) rows_.push_back(std::move(row));
        lastCount_ = rows_.size();
        endFooter();
        endHeader();
        return true;
    }

    // An error answer: the rows stay; no new row since the last answer means the end.
    bool failed(const PageWindow& window) {
        if (!isCurrent(window)) return false;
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
        endFooter();
        endHeader();
        return true;
    }

    bool isCurrent(const PageWindow& window) const { return window.generation == window_.generation; }
    const std::vector<Row>& rows() const { return rows_; }
    std::vector<Row>& rows() { return rows_; }
    const PageWindow& window() const { return window_; }
    bool isDown() const { return isDown_; }
    size_t lastCount() const { return lastCount_; }
    const std::shared_ptr<ui::RefreshHeader>& header() const { return header_; }
    const std::shared_ptr<ui::RefreshFooter>& footer() const { return footer_; }

private:
    void send() {
        if (request_) request_(window_);
    }
    void endFooter() {
        if (footer_) footer_->endRefreshing();
    }
    void endHeader() {
        if (header_) header_->endRefreshing();
    }

    const int windowSize_;
    Request request_;
    PageWindow window_;
    std::vector<Row> rows_;
    size_t lastCount_ = 0;
    bool isDown_ = false;
    std::shared_ptr<ui::RefreshFooter> footer_;
    std::shared_ptr<ui::RefreshHeader> header_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
