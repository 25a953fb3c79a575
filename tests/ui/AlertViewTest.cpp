#include "platform/base/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "tests/support/WindowHarness.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

struct Clicks : AlertViewDelegate {
    std::vector<std::pair<int, int>> got;  // tag, index
    void alertView(AlertView& alert, int index) override { got.emplace_back(alert.tag(), index); }
};

class AlertViewTest : public WindowHarness {};

TEST_F(AlertViewTest, CancelIsZeroAndTheOthersFollow) {
    auto delegate = std::make_shared<Clicks>();
    for (int pick : {0, 1}) {
        auto alert = AlertView::create("新版本上线啦!", "修复若干问题", delegate, "稍后", {"更新"});
        alert->setTag(1000);
        alert->show();
        ASSERT_TRUE(alert->isVisible());
        EXPECT_EQ(alert->superview(), window);
        EXPECT_EQ(alert->cancelButtonIndex(), 0);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "稍后");
        EXPECT_EQ(alert->buttonTitleAtIndex(1), "更新");
        // Two buttons side by side, cancel on the left.
        EXPECT_LT(alert->buttons()[0]->frame().x(), alert->buttons()[1]->frame().x());
        tap(alert->buttons()[pick]);
        EXPECT_FALSE(alert->isVisible());
    }
    EXPECT_EQ(delegate->got, (std::vector<std::pair<int, int>>{{1000, 0}, {1000, 1}}));
}

TEST_F(AlertViewTest, ThreeButtonsStackWithCancelAtTheBottomAndNoCancelStartsAtZero) {
    auto alert = AlertView::create("t", "m", {}, "取消", {"a", "b"});
    alert->show();
    EXPECT_EQ(alert->numberOfButtons(), 3);
    EXPECT_GT(alert->buttons()[0]->frame().y(), alert->buttons()[2]->frame().y());
    EXPECT_LT(alert->buttons()[1]->frame().y(), alert->buttons()[2]->frame().y());
    alert->tapButton(2);  // no delegate: only closes
    EXPECT_FALSE(alert->isVisible());

    auto delegate = std::make_shared<Clicks>();
    auto single = AlertView::create("提示", "11位手机号为数字且不能有空格", delegate, "", {"确定"});
    EXPECT_EQ(single->cancelButtonIndex(), -1);
    single->show();
    tap(single->buttons()[0]);
    EXPECT_EQ(delegate->got, (std::vector<std::pair<int, int>>{{0, 0}}));
}

TEST_F(AlertViewTest, GoneDelegateIsNotCalledAndNoWindowShowsNothing) {
    auto delegate = std::make_shared<Clicks>();
    auto alert = AlertView::create("收到Morvela消息", "新订单", delegate, "晚点看", {"去看看"});
    alert->show();
    EXPECT_EQ(AlertView::visibleAlerts().size(), 1u);
    delegate.reset();
    alert->tapButton(1);
    EXPECT_TRUE(AlertView::visibleAlerts().empty());

    Application::shared().reset();
    auto lonely = AlertView::create("t", "m", {}, "ok");
    lonely->show();
    EXPECT_FALSE(lonely->isVisible());
}

TEST_F(AlertViewTest, AlertStaysAboveAPresentationThatFollowsIt) {
    auto alert = AlertView::create("t", "m", {}, "ok");
    alert->show();
    auto modal = ViewController::create();
    window->rootViewController()->presentViewController(modal, false);
    base::RunLoop::main().runPending();
    EXPECT_EQ(window->subviews().back(), alert);
}

}  // namespace
