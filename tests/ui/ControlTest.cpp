/*
 * Tests how a control dispatches its target-action pairs and turns touches into events, and how
 * the date picker clamps its date and reports changes. Actions are kept in a list with an event
 * bitmask and an optional owner. A send runs, in the order they were added, the live actions whose
 * mask meets the sent events. An owner that has expired removes its actions, and removal can be
 * done by owner and by event. The touch tests follow touch-down highlighting, up-inside versus
 * up-outside, disabling, and cancelling.
 */
#include "platform/ui/Control.h"

#include "platform/ui/DatePicker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;

namespace {

struct Owner {
    std::vector<std::string> log;
};

TEST(ControlTest, ActionsNeverRunAfterTheirOwnerIsGone) {
    auto control = Control::create(Rect(0, 0, 100, 44));
    auto screen = std::make_shared<Owner>();
    std::weak_ptr<Owner> weak = screen;
    int ownerless = 0;
    // The action reaches its owner only through a weak pointer, so it would fail if the control
    // ran it after the owner is released.
    control->addTarget(screen, [weak](Control&) { weak.lock()->log.push_back("tap"); }, ControlEvent::touchUpInside);
    control->addAction([&](Control&) { ++ownerless; }, ControlEvent::touchUpInside);
    control->sendActionsForControlEvents(ControlEvent::touchUpInside);
    EXPECT_EQ(screen->log.size(), 1u);
    // One owned action and one ownerless action are registered for the same event.
    EXPECT_EQ(control->targetCount(ControlEvent::touchUpInside), 2u);

    screen.reset();  // the screen is gone; its action must not run (it would dereference null)
    // Releasing the owner drops its action from the count, without any explicit removal call.
    EXPECT_EQ(control->targetCount(ControlEvent::touchUpInside), 1u);
    control->sendActionsForControlEvents(ControlEvent::touchUpInside);
    EXPECT_EQ(ownerless, 2);
}

TEST(ControlTest, EventsSelectActionsAndRemovalWorksPerOwner) {
    auto control = Control::create(Rect(0, 0, 100, 44));
    auto a = std::make_shared<int>(0), b = std::make_shared<int>(0);
    std::vector<std::string> log;
    control->addTarget(a, [&](Control&) { log.push_back("a-up"); }, ControlEvent::touchUpInside);
    control->addTarget(a, [&](Control&) { log.push_back("a-value"); }, ControlEvent::valueChanged);
    control->addTarget(b, [&](Control&) { log.push_back("b-any"); }, ControlEvent::touchUpInside | ControlEvent::valueChanged);
    control->sendActionsForControlEvents(ControlEvent::valueChanged);
    // Only valueChanged is sent, so a's touchUpInside action stays quiet, while b's action with
    // both bits set fires.
    EXPECT_EQ(log, (std::vector<std::string>{"a-value", "b-any"}));
    control->removeTarget(a.get(), ControlEvent::valueChanged);
    log.clear();
    control->sendActionsForControlEvents(ControlEvent::valueChanged | ControlEvent::touchUpInside);
    // Removing a only for valueChanged leaves a's touchUpInside action in place, and b fires once
    // even though the sent mask matches both of its bits.
    EXPECT_EQ(log, (std::vector<std::string>{"a-up", "b-any"}));
    // A null owner removes every action, including those with owners.
    control->removeTarget(nullptr);
    EXPECT_EQ(control->targetCount(), 0u);
}

TEST(ControlTest, ActionMayReleaseTheControl) {
    // The control is reachable only through a shared holder, so the first action can drop what
    // would otherwise be the last reference.
    auto holder = std::make_shared<std::shared_ptr<Control>>(Control::create(Rect(0, 0, 10, 10)));
    int runs = 0;
    (*holder)->addAction([&, holder](Control&) { ++runs; holder->reset(); }, ControlEvent::touchUpInside);
    (*holder)->addAction([&](Control&) { ++runs; }, ControlEvent::touchUpInside);
    // This extra reference keeps the control alive through the send, so the second action must
    // still run after the first has reset the holder.
    auto raw = *holder;
    raw->sendActionsForControlEvents(ControlEvent::touchUpInside);
    EXPECT_EQ(runs, 2);
}

TEST(ControlTest, TouchesBecomeTouchUpInsideOnlyWhenEnabledAndInside) {
    auto control = Control::create(Rect(0, 0, 100, 44));
    std::vector<std::string> log;
    // The log records whether the control was already highlighted when touchDown fired.
    control->addAction([&](Control& c) { log.push_back(c.isHighlighted() ? "down-lit" : "down"); }, ControlEvent::touchDown);
    control->addAction([&](Control&) { log.push_back("up-inside"); }, ControlEvent::touchUpInside);
    control->addAction([&](Control&) { log.push_back("up-outside"); }, ControlEvent::touchUpOutside);

    control->touchesBegan({{10, 10}});
    EXPECT_TRUE(control->isHighlighted());
    EXPECT_EQ(control->state(), ControlState::highlighted);
    control->touchesEnded({{12, 12}});
    EXPECT_FALSE(control->isHighlighted());

    control->touchesBegan({{10, 10}});
    // Moving outside the 100 by 44 bounds clears the highlight, and ending there sends
    // touchUpOutside instead of touchUpInside.
    control->touchesMoved({{300, 10}});
    EXPECT_FALSE(control->isHighlighted());
    control->touchesEnded({{300, 10}});
    EXPECT_EQ(log, (std::vector<std::string>{"down-lit", "up-inside", "down-lit", "up-outside"}));

    log.clear();
    control->setEnabled(false);
    EXPECT_TRUE(hasState(control->state(), ControlState::disabled));
    control->touchesBegan({{10, 10}});
    control->touchesEnded({{10, 10}});
    // A disabled control sends no event for any touch phase.
    EXPECT_TRUE(log.empty());

    control->setEnabled(true);
    control->touchesBegan({{10, 10}});
    control->touchesCancelled({});
    // A cancelled touch gets its touchDown but no up event of either kind.
    EXPECT_EQ(log, (std::vector<std::string>{"down-lit"}));
}

TEST(DatePickerTest, UserChangesClampAndSendValueChanged) {
    auto picker = DatePicker::create(Rect(0, 0, 320, 216));
    picker->setDatePickerMode(DatePickerMode::date);
    picker->setMaximumDate(1000000.0);
    picker->setDate(2000000.0);
    // The date set by code is over the maximum, so it is clamped.
    EXPECT_EQ(picker->date(), 1000000.0);  // clamped, no event from code
    int changes = 0;
    picker->addAction([&](Control&) { ++changes; }, ControlEvent::valueChanged);
    picker->selectDate(500000.0);
    picker->selectDate(500000.0);
    picker->selectDate(9e9);
    // Selecting the same date twice counts once, and 9e9 clamps to 1000000, which still differs
    // from 500000, so there are two changes in all.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(picker->date(), 1000000.0);
    EXPECT_EQ(picker->dateText(), DatePicker::formatLocal(1000000.0, "%Y-%m-%d"));
    // The "%Y-%m-%d" format always gives ten characters for a four-digit year.
    EXPECT_EQ(picker->dateText().size(), 10u);
}

}  // namespace
