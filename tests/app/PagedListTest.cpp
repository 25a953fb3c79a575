#include "app/PagedList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A list with its paging rule and a record of every window it asked for.
struct PagedPage {
    std::shared_ptr<ui::ScrollView> list = ui::ScrollView::create({0, 0, 320, 480});
    std::vector<PageWindow> asked;
    PagedList<int> paged{20, [this](const PageWindow& window) { asked.push_back(window); }};

    void configure() { paged.configure(*list); }
    const PageWindow& last() const { return asked.back(); }
    bool succeed(int count) { return paged.succeeded(last(), std::vector<int>(count, 0)); }
    bool fail() { return paged.failed(last()); }
    bool footerAtEnd() const { return paged.footer()->state() == ui::RefreshState::noMoreData; }
};

std::string windowText(const PageWindow& w) { return std::to_string(w.startIndex) + "-" + std::to_string(w.endIndex); }

TEST(PagedList, WindowsOfRefreshAndLoadMore) {
    PagedPage page;
    page.configure();
    page.paged.begin();
    EXPECT_EQ(windowText(page.last()), "1-20");
    ASSERT_TRUE(page.succeed(20));
    page.paged.loadMore();
    EXPECT_EQ(windowText(page.last()), "21-40");
    ASSERT_TRUE(page.succeed(5));
    EXPECT_EQ(page.paged.rows().size(), 25u);
    page.paged.loadMore();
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
            if (step == "c") page.configure();
            if (step == "e") {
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
    page.paged.loadMore();
    ASSERT_TRUE(page.succeed(20));
    EXPECT_EQ(page.paged.rows().size(), 40u) << "the first rows must not vanish";
}

TEST(PagedList, AnswerOfAnEarlierConfigurationIsDropped) {
    PagedPage page;
    page.configure();
    page.paged.begin();
    PageWindow early = page.last();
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
    page.paged.footer()->beginRefreshing();
    ASSERT_TRUE(page.paged.stopped(page.last()));
    EXPECT_FALSE(page.paged.footer()->isRefreshing());
    EXPECT_FALSE(page.paged.header()->isRefreshing());
    EXPECT_EQ(page.paged.rows().size(), 20u);
}

TEST(PagedList, ControlsOfAListThatIsGoneDoNothing) {
    auto list = ui::ScrollView::create({0, 0, 320, 480});
    int asked = 0;
    std::shared_ptr<ui::RefreshHeader> header;
    {
        PagedList<int> paged(15, [&](const PageWindow&) { ++asked; });
        paged.configure(*list);
        header = paged.header();
    }
    header->beginRefreshing();
    EXPECT_EQ(asked, 0);
}

}  // namespace
