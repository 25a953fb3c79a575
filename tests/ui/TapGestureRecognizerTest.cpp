/*
 * Checks how TouchDispatcher delivers synthetic taps and drags through a view tree, and how a
 * TapGestureRecognizer, buttons, a view that takes over drags, and the on-screen keyboard share
 * them. TouchLog and Scroller write each touch callback they get as text, so tests compare the
 * exact sequence and the coordinates each view was given. Each test builds its own root view and
 * dispatcher. tap returns the view that was hit, which tests compare with the one they expect.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include "platform/base/ResetRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardKeys.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

using namespace ui;

namespace {

// Logs began with the first touch's point truncated to integers in this view's coordinates, and
// logs ended and cancelled as plain words.
class TouchLog : public View {
public:
    using View::View;
    std::vector<std::string> log;
    void touchesBegan(const Touches& t) override { log.push_back("began " + std::to_string(int(t.at(0).x)) + "," + std::to_string(int(t.at(0).y))); }
    void touchesEnded(const Touches&) override { log.push_back("ended"); }
    void touchesCancelled(const Touches&) override { log.push_back("cancelled"); }
};

// Whatever receive holds is the delegate's answer on whether the recogniser may see a touch.
struct Refuser : GestureRecognizerDelegate {
    bool receive = true;
    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, Point) override { return receive; }
};

TEST(TapGestureRecognizerTest, TapInsideRecognisesAndCancelsTheViewsTouches) {
    auto root = View::create(Rect(0, 0, 375, 667));
    auto target = std::make_shared<TouchLog>(Rect(100, 100, 50, 50));
    root->addSubview(target);
    int taps = 0;
    auto tap = TapGestureRecognizer::create([&](GestureRecognizer& g) {
        ++taps;
        Point p = g.locationInView(g.view().get());
        EXPECT_NEAR(p.x, 10, 1e-9);
        EXPECT_NEAR(p.y, 20, 1e-9);
    });
    target->addGestureRecognizer(tap);
    EXPECT_EQ(tap->view(), target);
    TouchDispatcher touches(root);
    // The tap at 110,120 in the root is 10,20 in the target at 100,100, for both the view and the
    // recogniser. By default the recogniser turns the view's pending touch into a cancel rather
    // than an end.
    EXPECT_EQ(touches.tap({110, 120}), target);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(target->log, (std::vector<std::string>{"began 10,20", "cancelled"}));

    // Moving too far is not a tap; the view then gets its touchesEnded.
    target->log.clear();
    // The drag covers 30 points on each axis, too far for a tap, so the recogniser does not fire
    // and the view gets a normal end.
    touches.drag({110, 110}, {140, 140});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(target->log.back(), "ended");

    // Not cancelling: the view sees the end too.
    target->log.clear();
    tap->setCancelsTouchesInView(false);
    touches.tap({110, 120});
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(target->log.back(), "ended");

    // The delegate may keep the touch from it.
    auto refuser = std::make_shared<Refuser>();
    refuser->receive = false;
    // With the delegate refusing, the tap never reaches the recogniser and taps stays at 2.
    tap->setDelegate(refuser);
    touches.tap({110, 120});
    EXPECT_EQ(taps, 2);
}

TEST(TapGestureRecognizerTest, RecogniserOnAnAncestorLeavesButtonsTheirTaps) {
    auto root = View::create(Rect(0, 0, 375, 667));
    int backgroundTaps = 0, buttonTaps = 0;
    root->addGestureRecognizer(TapGestureRecognizer::create([&](GestureRecognizer&) { ++backgroundTaps; }));
    auto button = Button::create(Rect(10, 10, 100, 44));
    button->addAction([&](Control&) { ++buttonTaps; }, ControlEvent::touchUpInside);
    root->addSubview(button);
    TouchDispatcher touches(root);
    // The tap lands on the button, so only the button's action runs and the recogniser on the root
    // does not fire.
    touches.tap({50, 30});
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_EQ(backgroundTaps, 0);
    touches.tap({300, 300});
    EXPECT_EQ(backgroundTaps, 1);

    // An image view takes touches only when told to; its recogniser then gets the tap.
    auto dot = ImageView::create(Rect(200, 10, 18, 18));
    int dotTaps = 0;
    dot->addGestureRecognizer(TapGestureRecognizer::create([&](GestureRecognizer&) { ++dotTaps; }));
    root->addSubview(dot);
    // Before interaction is enabled the image view is passed over, so the tap falls through to the
    // root's recogniser, raising it to 2, and the dot's own recogniser stays silent.
    touches.tap({205, 15});
    EXPECT_EQ(dotTaps, 0);
    EXPECT_EQ(backgroundTaps, 2);
    dot->setUserInteractionEnabled(true);
    touches.tap({205, 15});
    EXPECT_EQ(dotTaps, 1);
}

TEST(TapGestureRecognizerTest, TouchesTravelUpTheResponderChainInEachReceiversCoordinates) {
    auto root = View::create(Rect(0, 0, 375, 667));
    auto parent = std::make_shared<TouchLog>(Rect(100, 100, 200, 200));
    auto child = View::create(Rect(50, 50, 20, 20));  // a plain view passes touches on
    parent->addSubview(child);
    root->addSubview(parent);
    TouchDispatcher touches(root);
    // The plain child is what the tap hits, but its parent receives the touches in its own
    // coordinates: 160 - 100, 165 - 100 gives 60,65, not the child's 10,15.
    EXPECT_EQ(touches.tap({160, 165}), child);
    EXPECT_EQ(parent->log, (std::vector<std::string>{"began 60,65", "ended"}));
}

}  // namespace

namespace {

// Claims drags that begin on its subviews through takesOverDragsFromSubviews, and logs where each
// began on the y axis along with moves and ends.
class Scroller : public View {
public:
    using View::View;
    std::vector<std::string> log;
    bool takesOverDragsFromSubviews() const override { return true; }
    void touchesBegan(const Touches& t) override { log.push_back("began " + std::to_string(int(t.at(0).y))); }
    void touchesMoved(const Touches&) override { log.push_back("moved"); }
    void touchesEnded(const Touches&) override { log.push_back("ended"); }
};

TEST(TouchDispatcherTest, DragStartingOnAButtonMovesTheScrollingContainer) {
    auto root = View::create(Rect(0, 0, 375, 667));
    auto scroller = std::make_shared<Scroller>(Rect(0, 100, 375, 400));
    root->addSubview(scroller);
    auto button = Button::create(Rect(10, 10, 100, 44));
    int taps = 0, cancels = 0;
    button->addAction([&](Control&) { ++taps; }, ControlEvent::touchUpInside);
    button->addAction([&](Control&) { ++cancels; }, ControlEvent::touchCancel);
    scroller->addSubview(button);
    TouchDispatcher touches(root);
    // A plain tap on the button stays with the button, and the scroller logs nothing.
    touches.tap({50, 130});
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(scroller->log.empty());

    // A 70-point drag in 7 steps starting on the button cancels the button instead of firing it.
    // The scroller gets began at 130 - 100 = 30, then moves and an end, and the button is left
    // unhighlighted.
    touches.drag({50, 130}, {50, 60}, 7);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(cancels, 1);
    ASSERT_FALSE(scroller->log.empty());
    EXPECT_EQ(scroller->log.front(), "began 30");  // where the finger went down, in its coordinates
    EXPECT_EQ(scroller->log.back(), "ended");
    EXPECT_FALSE(button->isHighlighted());
}

}  // namespace

namespace {

class KeyWindow : public View {
public:
    using View::View;
    // Reports itself as a window, so the keyboard test can use it as the dispatcher's root.
    bool isWindow() const override { return true; }
};

TEST(TouchDispatcherTest, TheKeyboardCoversWhatIsBeneathIt) {
    // Resets shared state before and after, since the keyboard and first responder outlive the
    // test's own views.
    base::ResetRegistry::resetAll();
    auto window = std::make_shared<KeyWindow>(Screen::main().bounds());
    auto field = TextField::create(Rect(10, 100, 200, 30));
    auto low = Button::create(Rect(0, 600, 375, 50));
    int taps = 0;
    low->addAction([&](Control&) { ++taps; }, ControlEvent::touchUpInside);
    window->addSubview(field);
    window->addSubview(low);
    TouchDispatcher touches(window);
    // Tapping the field makes it first responder and brings up the shared keyboard.
    EXPECT_EQ(touches.tap({20, 115}), field);
    ASSERT_TRUE(field->isFirstResponder());
    // The keys take it (the space bar there), nothing beneath them.
    EXPECT_EQ(touches.tap({100, 620}), Keyboard::shared().keys());
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(field->text(), " ");
    // Once editing ends, the same point at 100,620 reaches the low button beneath.
    window->endEditing(true);
    EXPECT_EQ(touches.tap({100, 620}), low);
    EXPECT_EQ(taps, 1);
    base::ResetRegistry::resetAll();
}

}  // namespace
