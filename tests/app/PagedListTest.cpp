/*
 * Tests PagedList, which drives a list's refresh header and load-more footer and asks a callback
 * for windows of rows, 20 at a time. The PagedPage helper records every window asked for. A test
 * answers the last window with succeeded, failed or stopped, and each returns false once that
 * window is no longer current, for example after a newer configuration or a refresh that
 * superseded it. Windows are one-based and inclusive. They advance by a whole page after each
 * accepted answer and move back by one for each removed row.
 */
#include "app/PagedList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A list with its paging rule and a record of every window it asked for.
struct PagedPage {
    // The 320 by 480 list that configure attaches the header and footer to.
    std::shared_ptr<ui::ScrollView> list = ui::ScrollView::create({0, 0, 320, 480});
    std::vector<PageWindow> asked;
    // Page size 20; the callback only records the window, so nothing is answered until a test does
    // so.
    PagedList<int> paged{20, [this](const PageWindow& window) { asked.push_back(window); }};

    void configure() { paged.configure(*list); }
    // Configured, its first window asked for.
    void start() {
        configure();
        paged.begin();
    }
    const PageWindow& last() const { return asked.back(); }
    // Answers the latest window with count placeholder rows and returns whether the answer was
    // taken.
    bool succeed(int count) { return paged.succeeded(last(), std::vector<int>(count, 0)); }
    bool fail() { return paged.failed(last()); }
    // noMoreData is the footer state that marks the end of the data.
    bool footerAtEnd() const { return paged.footer()->state() == ui::RefreshState::noMoreData; }
};

// Writes a window as "start-end", e.g. "21-40" for the second page of 20.
std::string windowText(const PageWindow& w) { return std::to_string(w.startIndex) + "-" + std::to_string(w.endIndex); }

TEST(PagedList, WindowsOfRefreshAndLoadMore) {
    PagedPage page;
    page.configure();
    page.paged.begin();
    EXPECT_EQ(windowText(page.last()), "1-20");
    // A full page of 20 rows, so the next load-more asks for 21-40.
    ASSERT_TRUE(page.succeed(20));
    page.paged.loadMore();
    EXPECT_EQ(windowText(page.last()), "21-40");
    ASSERT_TRUE(page.succeed(5));
    EXPECT_EQ(page.paged.rows().size(), 25u);
    page.paged.loadMore();
    // This load-more is never answered; the refresh that follows asks for 1-20, and its answer is
    // the one taken.
    EXPECT_EQ(windowText(page.last()), "41-60");
    page.paged.refresh();
    EXPECT_EQ(windowText(page.last()), "1-20");
    ASSERT_TRUE(page.succeed(3));
    EXPECT_EQ(page.paged.rows().size(), 3u) << "a refresh replaces the rows";
    EXPECT_FALSE(page.paged.header()->isRefreshing());
}

// Each step: 's<n>' a good answer with n rows, 'e' an error answer, 'r' a refresh, 'm' a load-more,
// 'c' a new configuration.
struct EndCase {
    const char* name;
    std::vector<std::string> steps;
    size_t rows;
    bool atEnd;
};

TEST(PagedList, EndOfDataByRowCount) {
    // Each case starts from a new, configured page, runs its steps in order and names the outcome
    // its row count and footer state must show.
    const EndCase cases[] = {
        {"an empty first answer is no end", {"r", "s0"}, 0, false},
        {"a first error on a fresh page is the end", {"r", "e"}, 0, true},
        {"an error after new rows only records them", {"r", "s20", "m", "e"}, 20, true},
        {"a short page then the no-data answer", {"r", "s7", "m", "e"}, 7, true},
        {"a reused page's first error only records 0", {"r", "s20", "c", "r", "e"}, 0, false},
        {"then a second error is the end", {"r", "s20", "c", "r", "e", "r", "e"}, 0, true},
        {"a good answer brings the footer back", {"r", "e", "r", "s4"}, 4, false},
        {"a failed refresh keeps the rows", {"r", "s20", "r", "e"}, 20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PagedPage page;
        page.configure();
        for (const auto& step : c.steps) {
            if (step == "r") page.paged.refresh();
            if (step == "m") page.paged.loadMore();
            // 'c' configures the same list again, which makes the answers of earlier windows
            // stale.
            if (step == "c") page.configure();
            if (step == "e") {
                // 'e' and 's<n>' answer the last window asked for; if that answer is refused, the
                // case fails.
                ASSERT_TRUE(page.fail());
            }
            if (step[0] == 's') {
                ASSERT_TRUE(page.succeed(std::stoi(step.substr(1))));
            }
        }
        EXPECT_EQ(page.paged.rows().size(), c.rows);
        EXPECT_EQ(page.footerAtEnd(), c.atEnd);
    }
}

TEST(PagedList, LoadMoreAfterAFailedRefreshAppends) {
    PagedPage page;
    page.configure();
    page.paged.refresh();
    ASSERT_TRUE(page.succeed(20));
    page.paged.refresh();
    ASSERT_TRUE(page.fail());
    // The failed refresh left the 20 rows in place, so load-more asks for 21-40 and appends to
    // them.
    page.paged.loadMore();
    ASSERT_TRUE(page.succeed(20));
    EXPECT_EQ(page.paged.rows().size(), 40u) << "the first rows must not vanish";
}

TEST(PagedList, AnswerOfAnEarlierConfigurationIsDropped) {
    PagedPage page;
    page.configure();
    page.paged.begin();
    PageWindow early = page.last();
    // A second configure and begin make the first window stale, so every answer to it is refused
    // and changes nothing.
    page.configure();
    page.paged.begin();
    EXPECT_FALSE(page.paged.succeeded(early, {1, 2, 3}));
    EXPECT_FALSE(page.paged.failed(early));
    EXPECT_FALSE(page.paged.stopped(early));
    EXPECT_TRUE(page.paged.rows().empty());
    EXPECT_TRUE(page.paged.header()->isRefreshing()) << "the current request is still out";
    ASSERT_TRUE(page.succeed(2));
    EXPECT_EQ(page.paged.rows().size(), 2u);
}

TEST(PagedList, StoppedEndsBothControlsAndKeepsRows) {
    PagedPage page;
    page.configure();
    page.paged.begin();
    ASSERT_TRUE(page.succeed(20));
    page.paged.loadMore();
    // The footer is set refreshing by hand so stopped has a running control to end.
    page.paged.footer()->beginRefreshing();
    ASSERT_TRUE(page.paged.stopped(page.last()));
    EXPECT_FALSE(page.paged.footer()->isRefreshing());
    EXPECT_FALSE(page.paged.header()->isRefreshing());
    EXPECT_EQ(page.paged.rows().size(), 20u);
}

TEST(PagedList, AFailedLoadMoreAsksForTheSameWindowAgain) {
    // Each way a load-more can fail; the rows must read on without a gap afterwards.
    struct Case {
        const char* name;
        std::function<bool(PagedPage&)> fail;
    } cases[] = {
        {"no answer", [](PagedPage& p) { return p.paged.stopped(p.last()); }},
        {"an error answer", [](PagedPage& p) { return p.fail(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PagedPage page;
        page.start();
        ASSERT_TRUE(page.succeed(20));
        page.paged.loadMore();
        ASSERT_TRUE(c.fail(page));
        // After either failure the retry asks for 21-40 again rather than 41-60, so no rows are
        // skipped.
        page.paged.loadMore();
        EXPECT_EQ(windowText(page.last()), "21-40");
        ASSERT_TRUE(page.succeed(20));
        page.paged.loadMore();
        EXPECT_EQ(windowText(page.last()), "41-60");
        EXPECT_EQ(page.paged.rows().size(), 40u);
    }
}

// A refresh while a load-more is out: whichever answer comes first, only the refresh's counts.
TEST(PagedList, ARefreshSupersedesALoadMoreInEitherAnswerOrder) {
    for (bool loadMoreAnswersFirst : {true, false}) {
        SCOPED_TRACE(loadMoreAnswersFirst ? "load-more answers first" : "refresh answers first");
        PagedPage page;
        page.start();
        ASSERT_TRUE(page.paged.succeeded(page.last(), {1, 2, 3}));
        page.paged.footer()->beginRefreshing();  // its action is the load-more
        PageWindow more = page.last();
        ASSERT_EQ(windowText(more), "21-40");
        // begin starts the refresh while the load-more for 21-40 is still out.
        page.paged.begin();
        PageWindow first = page.last();
        ASSERT_EQ(windowText(first), "1-20");
        EXPECT_FALSE(page.paged.footer()->isRefreshing()) << "header and footer at once";
        if (loadMoreAnswersFirst) {
            // The load-more's answer is refused whether it arrives before or after the refresh's.
            EXPECT_FALSE(page.paged.succeeded(more, {21, 22}));
        }
        ASSERT_TRUE(page.paged.succeeded(first, {1, 2, 3, 4}));
        if (!loadMoreAnswersFirst) {
            EXPECT_FALSE(page.paged.succeeded(more, {21, 22}));
            EXPECT_FALSE(page.paged.failed(more));
            EXPECT_FALSE(page.paged.stopped(more));
        }
        EXPECT_EQ(page.paged.rows(), (std::vector<int>{1, 2, 3, 4}));
        EXPECT_FALSE(page.paged.header()->isRefreshing());
        page.paged.loadMore();
        // With four rows the next load-more still asks for 21-40, because windows advance by whole
        // pages, not by row count.
        EXPECT_EQ(windowText(page.last()), "21-40");
    }
}

TEST(PagedList, OneRequestAtATime) {
    PagedPage page;
    page.start();
    // The footer triggers itself while the first load is out: nothing is sent, it stops.
    page.paged.footer()->beginRefreshing();
    EXPECT_EQ(page.asked.size(), 1u);
    EXPECT_FALSE(page.paged.footer()->isRefreshing());
    ASSERT_TRUE(page.succeed(20));
    page.paged.loadMore();
    page.paged.loadMore();
    EXPECT_EQ(page.asked.size(), 2u) << "a second load-more beside the first";
    ASSERT_TRUE(page.succeed(20));
    // A refresh asked again while one is out: the latest one's answer counts.
    page.paged.refresh();
    PageWindow earlier = page.last();
    page.paged.refresh();
    // Only the newest refresh window is current, so the answer to the earlier one is refused.
    EXPECT_FALSE(page.paged.succeeded(earlier, {7}));
    ASSERT_TRUE(page.succeed(2));
    EXPECT_EQ(page.paged.rows().size(), 2u);
}

TEST(PagedList, ARemovalPullsTheNextWindowBack) {
    PagedPage page;
    page.start();
    ASSERT_TRUE(page.paged.succeeded(page.last(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    // Removing row 0 shifts the next window back by one, so 21-40 becomes 20-39.
    page.paged.removeAt(0);
    page.paged.removeAt(99);  // out of range: nothing
    page.paged.loadMore();
    EXPECT_EQ(windowText(page.last()), "20-39") << "row 21 has moved up to 20";
    ASSERT_TRUE(page.paged.succeeded(page.last(), {21}));
    EXPECT_EQ(page.paged.rows().size(), 20u);
    EXPECT_EQ(page.paged.rows().front(), 2);
    // The end of the data is still seen after removals: no new row since the last answer.
    page.paged.removeAt(19);
    page.paged.loadMore();
    // Two removals in all, so 41-60 becomes 39-58.
    EXPECT_EQ(windowText(page.last()), "39-58");
    ASSERT_TRUE(page.fail());
    EXPECT_TRUE(page.footerAtEnd());
}

TEST(PagedList, ControlsOfAListThatIsGoneDoNothing) {
    auto list = ui::ScrollView::create({0, 0, 320, 480});
    int asked = 0;
    std::shared_ptr<ui::RefreshHeader> header;
    {
        // The PagedList is destroyed at the end of this block, while the header it configured
        // stays alive through the shared pointer.
        PagedList<int> paged(15, [&](const PageWindow&) { ++asked; });
        paged.configure(*list);
        header = paged.header();
    }
    // Triggering the surviving header sends no request, because the PagedList behind its action is
    // gone.
    header->beginRefreshing();
    EXPECT_EQ(asked, 0);
}

}  // namespace
