/*
 * Tests a button that counts down on the main run loop, disables itself while counting and
 * retitles itself on each tick. The fixture switches the shared clock to manual time at 0 and
 * empties the main run loop, so advance() moves time by exact amounts. The tests cover custom and
 * default title rules, restarting mid-count, stopping early, tag delivery to the touched handler,
 * and a button released while its timer is still pending.
 */
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Format.h"
#include "platform/ui/CountdownButton.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class CountdownButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::Clock::shared().useManual(0);
        base::RunLoop::main().reset();
        button = CountdownButton::create(Rect(0, 0, 100, 30));
        button->setTitle("获取验证码");
    }
    // Clearing the loop after each test keeps any timer that outlives it out of the next test.
    void TearDown() override { base::RunLoop::main().reset(); }
    void advance(double s) { base::RunLoop::main().runFor(s); }
    std::shared_ptr<CountdownButton> button;
};

TEST_F(CountdownButtonTest, TitlesFollowTheRulesOverTime) {
    button->setCountDownChanging([](CountdownButton&, int left) { return base::stringWithFormat("剩余%d秒", left); });
    button->setCountDownFinished([](CountdownButton&, int) { return std::string("获取验证码"); });
    button->startCountDown(60);
    // The first title is shown at once, before any tick has run.
    EXPECT_EQ(button->currentTitle(), "剩余60秒");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->isCounting());
    advance(1);
    EXPECT_EQ(button->currentTitle(), "剩余59秒");
    // At 58.5 seconds in, 58 ticks have fired, so 60 - 58 = 2 is shown and the next tick is half a
    // second away.
    advance(57.5);
    EXPECT_EQ(button->currentTitle(), "剩余2秒");
    advance(1);
    EXPECT_EQ(button->currentTitle(), "剩余1秒");
    EXPECT_FALSE(button->isEnabled());
    advance(1);
    // At 60.5 seconds the count ends: the finished rule gives the title and the button is enabled
    // again.
    EXPECT_EQ(button->currentTitle(), "获取验证码");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(button->isCounting());
    advance(5);  // the timer is gone
    EXPECT_EQ(button->currentTitle(), "获取验证码");
}

TEST_F(CountdownButtonTest, DefaultRulesAndRestart) {
    button->startCountDown(3);
    // With no rules set, the title is the remaining count followed by "s".
    EXPECT_EQ(button->currentTitle(), "3s");
    advance(1);
    EXPECT_EQ(button->currentTitle(), "2s");
    button->startCountDown(5);  // restarts from the new count
    EXPECT_EQ(button->currentTitle(), "5s");
    advance(4);
    // The restart replaced the old timer: four seconds after restarting at 5, the title shows 1,
    // not a count mixed from both timers.
    EXPECT_EQ(button->currentTitle(), "1s");
    advance(1);
    EXPECT_EQ(button->currentTitle(), "获取验证码");  // the title it had before counting
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(CountdownButtonTest, StopEndsAtOnceAndAGoneButtonStopsTicking) {
    button->startCountDown(10);
    button->stopCountDown();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->currentTitle(), "获取验证码");

    int tags = 0;
    button->setTag(7);
    button->setTouchedHandler([&](CountdownButton&, int tag) { tags += tag; });
    // The touched handler gets the button's tag on touchUpInside.
    button->sendActionsForControlEvents(ControlEvent::touchUpInside);
    EXPECT_EQ(tags, 7);

    button->startCountDown(10);
    button.reset();
    // The button was released mid-count, so the pending timer must neither keep it alive nor call
    // into it.
    advance(20);  // nothing left to call
}

}  // namespace
