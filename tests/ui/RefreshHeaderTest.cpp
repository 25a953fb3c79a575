/*
 * Exercises a RefreshHeader installed on a 320 x 480 scroll view whose content is only 100 points
 * tall. The tests pull the view with dragBy or its pull helper, and start and end refreshing from
 * code. They check the header's state, its label text, the top inset it adds while refreshing and
 * how often its action runs, counted in runs. A scroll delegate records each change of label text
 * to check the order the header passes through.
 */
#include "platform/ui/RefreshHeader.h"

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;

namespace {

// Records the header's label text on each scroll callback, skipping repeats, so the test sees each
// distinct state text once and in order.
struct Texts : ScrollViewDelegate {
    std::shared_ptr<RefreshHeader> header;
    std::vector<std::string> seen;
    void scrollViewDidScroll(ScrollView&) override {
        auto t = header->stateLabel()->text();
        if (seen.empty() || seen.back() != t) seen.push_back(t);
    }
};

class RefreshHeaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        scroll = ScrollView::create(Rect(0, 0, 320, 480));
        scroll->setContentSize({320, 100});  // shorter than the view: still pulls
        header = RefreshHeader::create([this] { ++runs; });
        scroll->setHeader(header);
    }
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<RefreshHeader> header;
    int runs = 0;
};

TEST_F(RefreshHeaderTest, PullPastTheThresholdAndReleaseBeginsRefreshingOnce) {
    EXPECT_EQ(header->superview(), scroll);
    // The header sits just above the content, at y equal to -kHeight, across the full width of the
    // view.
    EXPECT_EQ(header->frame(), Rect(0, -RefreshHeader::kHeight, 320, RefreshHeader::kHeight));
    EXPECT_EQ(header->stateLabel()->text(), "下拉可以刷新");

    auto texts = std::make_shared<Texts>();
    texts->header = header;
    scroll->setDelegate(texts);
    scroll->dragBy(0, 60);  // rubber band: 30 points, short of the header
    EXPECT_EQ(header->state(), RefreshState::idle);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(scroll->contentOffset().y, 0);

    // A 200-point drag goes past the header height; on release the header refreshes, the top inset
    // grows by kHeight, and the offset rests at -kHeight so the header stays in view.
    scroll->dragBy(0, 200);
    EXPECT_EQ(header->state(), RefreshState::refreshing);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(scroll->contentInset().top, RefreshHeader::kHeight);
    EXPECT_EQ(scroll->contentOffset().y, -RefreshHeader::kHeight);
    std::vector<std::string> expected = {"下拉可以刷新", "松开立即刷新", "正在刷新数据中..."};
    EXPECT_EQ(texts->seen, expected);

    scroll->dragBy(0, 200);  // pulling again while refreshing does not run the action again
    // Calling beginRefreshing while already refreshing also leaves the run count at 1.
    header->beginRefreshing();
    EXPECT_EQ(runs, 1);

    header->endRefreshing();
    EXPECT_EQ(header->state(), RefreshState::idle);
    EXPECT_FALSE(header->isRefreshing());
    // Ending removes the inset and returns the offset to 0.
    EXPECT_EQ(scroll->contentInset().top, 0);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(header->stateLabel()->text(), "下拉可以刷新");
}

TEST_F(RefreshHeaderTest, BeginFromCodeShowsTheHeaderAndRunsTheAction) {
    scroll->setContentSize({320, 3000});
    // Even with the view scrolled 800 points down, beginRefreshing brings the content back to
    // -kHeight so the header shows.
    scroll->setContentOffset({0, 800});
    header->beginRefreshing();
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(scroll->contentOffset().y, -RefreshHeader::kHeight);
    header->endRefreshing();
    header->endRefreshing();  // harmless when idle
    EXPECT_EQ(scroll->contentInset().top, 0);
}

TEST_F(RefreshHeaderTest, ANewHeaderReplacesTheOldOneAndItsInset) {
    header->beginRefreshing();
    int newRuns = 0;
    auto replacement = RefreshHeader::create([&] { ++newRuns; });
    // Replacing the header while it is refreshing detaches it and clears its inset; beginning on
    // the new one runs only the new action.
    scroll->setHeader(replacement);
    EXPECT_EQ(header->superview(), nullptr);
    EXPECT_EQ(scroll->contentInset().top, 0);
    header->endRefreshing();  // the old one no longer touches the scroll view
    EXPECT_EQ(scroll->contentInset().top, 0);
    replacement->beginRefreshing();
    EXPECT_EQ(newRuns, 1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(scroll->contentInset().top, RefreshHeader::kHeight);
}

TEST_F(RefreshHeaderTest, AnActionThatEndsAtOnceLeavesTheHeaderIdle) {
    // The action ends the refresh before beginRefreshing returns; the header must then be idle,
    // with the inset and offset back at 0 rather than left at their refreshing values.
    header->setRefreshingBlock([this] {
        ++runs;
        header->endRefreshing();
    });
    header->beginRefreshing();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(header->state(), RefreshState::idle);
    EXPECT_EQ(scroll->contentInset().top, 0);
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(RefreshHeaderTest, TheAutomationsPullBeginsRefreshingEvenOnAnEmptyList) {
    // With zero content height, pull still makes the header refresh.
    scroll->setContentSize({320, 0});
    scroll->pull();
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(scroll->refreshHeader(), header);
    EXPECT_EQ(scroll->refreshFooter(), nullptr);
    header->endRefreshing();

    auto plain = ScrollView::create(Rect(0, 0, 320, 480));  // no header: the pull just bounces
    plain->pull();
    EXPECT_EQ(plain->contentOffset().y, 0);
    // Without a header the view does not always bounce vertically, and its offset stays 0 after
    // pull.
    EXPECT_FALSE(plain->alwaysBounceVertical());
}

}  // namespace
