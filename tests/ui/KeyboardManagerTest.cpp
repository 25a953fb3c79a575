/*
 * Tests that the shared keyboard manager, once enabled, lifts the focused text field until its
 * bottom is 10 points above the keyboard. It does this either by shifting the navigation
 * controller's view or by scrolling and insetting an enclosing scroll view, and it puts everything
 * back when editing ends. The fixture puts a low field, a high field and a button on a screen
 * inside a navigation controller. Each test applies the app's settings, then drives focus with
 * becomeFirstResponder and taps with TouchDispatcher. The keyboard toolbar is read back from the
 * manager to check its tint, its previous/next walk and its done button.
 */
#include "platform/base/RunLoop.h"
#include "platform/ui/ArrowButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/KeyboardToolbar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/Window.h"
#include "tests/support/WindowHarness.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class KeyboardManagerTest : public WindowHarness {
protected:
    void SetUp() override {
        resetPlatform();
        screen = ViewController::create();
        nav = NavigationController::create(screen);
        window = show(nav);
        // The screen's view starts 64 points down the window, so a frame's y plus 64 gives the
        // window position. Against a keyboard top of 414, this field's bottom (594) is hidden and
        // `high`'s (134) is not.
        low = TextField::create(Rect(20, 500, 200, 30));   // 564..594 in the window
        high = TextField::create(Rect(20, 40, 200, 30));   // 104..134
        button = Button::create(Rect(250, 40, 100, 30));
        screen->view()->addSubview(low);
        screen->view()->addSubview(high);
        screen->view()->addSubview(button);
    }
    // Ending any editing before the harness tears down hides the keyboard and its toolbar, so a
    // test that stops mid-edit does not hand a shifted screen to the next test.
    void TearDown() override {
        if (auto r = Responder::currentFirstResponder()) r->resignFirstResponder();
        WindowHarness::TearDown();
    }
    // Tests that need another setting change it after this call, so this is the baseline every
    // test starts from.
    void configureAsTheAppDoes() {
        auto& m = KeyboardManager::shared();
        m.setEnable(true);
        m.setShouldResignOnTouchOutside(true);
        m.setEnableAutoToolbar(true);
        m.setShouldToolbarUsesTextFieldTintColor(true);
    }
    // Converting to a null view gives window coordinates, the same space as the keyboard's frame,
    // so the 10-point gap can be compared directly.
    double fieldBottomInWindow(const std::shared_ptr<View>& f) { return f->convertRectTo(f->bounds(), nullptr).maxY(); }
    std::shared_ptr<TextField> addField(View& parent, Rect frame) {
        auto f = TextField::create(frame);
        parent.addSubview(f);
        return f;
    }
    // A finger on the view's centre.
    void tapOn(const std::shared_ptr<View>& view) {
        Rect r = view->convertRectTo(view->bounds(), nullptr);
        TouchDispatcher(window).tap(Point{r.midX(), r.midY()});
    }
    // Null whenever no toolbar is up; after editing ends the tests expect it to be gone.
    std::shared_ptr<KeyboardToolbar> bar() const { return KeyboardManager::shared().toolbar(); }

    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<TextField> low, high;
    std::shared_ptr<Button> button;
};

TEST_F(KeyboardManagerTest, FieldUnderTheKeyboardMovesAboveItAndBack) {
    configureAsTheAppDoes();
    ASSERT_TRUE(low->becomeFirstResponder());
    ASSERT_TRUE(Keyboard::shared().isVisible());
    EXPECT_TRUE(Keyboard::shared().hasToolbar());
    double keyboardTop = Keyboard::shared().frame().y();
    // 667 is the window height and 253 the keyboard height with its toolbar.
    EXPECT_DOUBLE_EQ(keyboardTop, 667 - 253);
    EXPECT_DOUBLE_EQ(fieldBottomInWindow(low), keyboardTop - 10);
    // Low's bottom at 594 has to reach 404, so the whole screen rises by 190 points.
    EXPECT_LT(nav->view()->frame().y(), 0);
    ASSERT_TRUE(bar());
    EXPECT_EQ(bar()->window(), window);
    EXPECT_EQ(bar()->frame(), Rect(0, keyboardTop, 375, Keyboard::toolbarHeight));
    window->setNeedsLayout();
    window->layoutIfNeeded();  // layout keeps the shift
    EXPECT_DOUBLE_EQ(fieldBottomInWindow(low), keyboardTop - 10);

    // Switching to a field already in view puts the screen back.
    ASSERT_TRUE(high->becomeFirstResponder());
    // High's bottom at 134 is already above 404, so moving focus to it drops the shift entirely
    // rather than keeping the old one.
    EXPECT_DOUBLE_EQ(nav->view()->frame().y(), 0);
    ASSERT_TRUE(low->becomeFirstResponder());
    low->resignFirstResponder();
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_EQ(nav->view()->frame(), window->bounds());
    EXPECT_FALSE(bar());
}

TEST_F(KeyboardManagerTest, DisabledManagerMovesNothingAndHasNoToolbar) {
    configureAsTheAppDoes();
    KeyboardManager::shared().setEnableAutoToolbar(false);
    // With the manager off, the later tap on empty space keeps focus even though resigning on
    // touch outside is still set.
    KeyboardManager::shared().setEnable(false);
    ASSERT_TRUE(low->becomeFirstResponder());
    EXPECT_FALSE(Keyboard::shared().hasToolbar());
    EXPECT_FALSE(bar());
    EXPECT_EQ(nav->view()->frame(), window->bounds());
    TouchDispatcher(window).tap(Point{300, 300});
    EXPECT_TRUE(low->isFirstResponder());

    // Switched on again while editing: the next keyboard change moves the field.
    KeyboardManager::shared().setEnableAutoToolbar(true);
    // No focus change follows this call, yet the toolbar appears and the field moves.
    KeyboardManager::shared().setEnable(true);
    EXPECT_TRUE(Keyboard::shared().hasToolbar());
    EXPECT_TRUE(bar());
    EXPECT_DOUBLE_EQ(fieldBottomInWindow(low), Keyboard::shared().frame().y() - 10);
}

TEST_F(KeyboardManagerTest, TapOutsideResignsButTapsOnControlsDoNot) {
    configureAsTheAppDoes();
    int pressed = 0;
    button->addAction([&](Control&) { ++pressed; }, ControlEvent::touchUpInside);
    ASSERT_TRUE(high->becomeFirstResponder());
    // The button spans window y 104..134, so this point lands on it. Its action fires while the
    // field keeps focus.
    TouchDispatcher(window).tap(Point{300, 120});  // the button
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(high->isFirstResponder());
    TouchDispatcher(window).tap(Point{100, 300});  // empty space
    EXPECT_FALSE(high->isFirstResponder());
    EXPECT_FALSE(Keyboard::shared().isVisible());

    // With the setting off, the same empty-space tap is ignored.
    KeyboardManager::shared().setShouldResignOnTouchOutside(false);
    ASSERT_TRUE(high->becomeFirstResponder());
    TouchDispatcher(window).tap(Point{100, 300});
    EXPECT_TRUE(high->isFirstResponder());
}

TEST_F(KeyboardManagerTest, ToolbarTintFollowsTheField) {
    configureAsTheAppDoes();
    low->setTintColor(Color::rgb255(255, 85, 60));
    ASSERT_TRUE(low->becomeFirstResponder());
    EXPECT_EQ(KeyboardManager::shared().toolbarTintColor(), Color::rgb255(255, 85, 60));
    ASSERT_TRUE(bar());
    EXPECT_EQ(bar()->doneButton()->currentTitleColor(), Color::rgb255(255, 85, 60));
    EXPECT_EQ(bar()->previousButton()->currentTitleColor(), Color::rgb255(255, 85, 60));
    // Switching the option off recolours the toolbar already on screen to system blue at once.
    KeyboardManager::shared().setShouldToolbarUsesTextFieldTintColor(false);
    EXPECT_EQ(KeyboardManager::shared().toolbarTintColor(), Color::systemBlue());
    EXPECT_EQ(bar()->doneButton()->currentTitleColor(), Color::systemBlue());
    // Ends editing through the manager itself, without naming the field.
    KeyboardManager::shared().resignFirstResponder();
    EXPECT_FALSE(low->isFirstResponder());
}

TEST_F(KeyboardManagerTest, FieldInAScrollViewScrollsItAndTheEndBecomesReachable) {
    configureAsTheAppDoes();
    // Below the 64-point bar: the form shows window 64..667 of content 900 high.
    auto form = ScrollView::create(Rect(0, 0, 375, 603));
    form->setContentSize(Size{375, 900});
    screen->view()->addSubview(form);
    auto top = addField(*form, Rect(20, 20, 200, 30));
    // Field bottom 614 must reach 404, so the form scrolls by 210.
    auto middle = addField(*form, Rect(20, 520, 200, 30));  // 584..614 in the window
    auto nearLast = addField(*form, Rect(20, 700, 200, 30));
    auto last = addField(*form, Rect(20, 860, 200, 30));    // the content's end
    double keyboardTop = 667 - 253;

    ASSERT_TRUE(middle->becomeFirstResponder());
    EXPECT_EQ(nav->view()->frame(), window->bounds());  // the screen stays, the form scrolls
    EXPECT_DOUBLE_EQ(fieldBottomInWindow(middle), keyboardTop - 10);
    // The form's bottom is at the window's bottom, so its inset equals the keyboard's full 253
    // points.
    EXPECT_DOUBLE_EQ(form->contentInset().bottom, 667 - keyboardTop);

    // The last field needs the inset: without it the form stops 253 points short.
    ASSERT_TRUE(last->becomeFirstResponder());
    EXPECT_DOUBLE_EQ(fieldBottomInWindow(last), keyboardTop - 10);
    // Content height 900 plus inset 253 minus visible height 603 gives 550, the furthest scroll.
    // That puts the last field's bottom at 890 - 550 + 64 = 404.
    EXPECT_DOUBLE_EQ(form->contentOffset().y, 900 + 253 - 603);

    // A field already in view leaves the form where it is.
    double offset = form->contentOffset().y;
    // At offset 550 this field sits at window 214..244, inside 64..404, so nothing scrolls.
    ASSERT_TRUE(nearLast->becomeFirstResponder());
    EXPECT_DOUBLE_EQ(form->contentOffset().y, offset);
    // Cut off by the form's top, or scrolled away above it, a field comes down into view.
    ASSERT_TRUE(middle->becomeFirstResponder());
    // At offset 550 the middle field sits at window 34..64, above the form's top, so the form
    // scrolls until the field's top meets its top edge.
    EXPECT_DOUBLE_EQ(form->contentOffset().y, 520);
    ASSERT_TRUE(top->becomeFirstResponder());
    EXPECT_DOUBLE_EQ(form->contentOffset().y, 20);

    ASSERT_TRUE(last->becomeFirstResponder());
    last->resignFirstResponder();
    // Once the inset is gone the furthest scroll is 297, so the offset is pulled back from 550.
    EXPECT_EQ(form->contentInset(), EdgeInsets{});
    EXPECT_DOUBLE_EQ(form->contentOffset().y, 900 - 603);  // no blank space left below the end
    EXPECT_EQ(nav->view()->frame(), window->bounds());
}

TEST_F(KeyboardManagerTest, FieldInAScrollViewThatCannotScrollMovesTheScreen) {
    configureAsTheAppDoes();
    auto form = ScrollView::create(Rect(0, 0, 375, 603));
    form->setContentSize(Size{375, 900});
    // The form cannot scroll, so the screen's shift takes over as the way the field is lifted.
    form->setScrollEnabled(false);
    screen->view()->addSubview(form);
    auto middle = addField(*form, Rect(20, 520, 200, 30));
    ASSERT_TRUE(middle->becomeFirstResponder());
    EXPECT_DOUBLE_EQ(form->contentOffset().y, 0);
    EXPECT_LT(nav->view()->frame().y(), 0);
    EXPECT_DOUBLE_EQ(fieldBottomInWindow(middle), Keyboard::shared().frame().y() - 10);
}

// Previous and next walk the screen's editable fields in reading order; the toolbar's done ends
// editing; taps on the toolbar never count as taps outside.
TEST_F(KeyboardManagerTest, ToolbarWalksTheScreensFieldsInReadingOrder) {
    configureAsTheAppDoes();
    // Same row as `high` but further right, so it comes right after it in reading order.
    auto beside = addField(*screen->view(), Rect(130, 40, 100, 30));  // right of `high`, same row
    auto hidden = addField(*screen->view(), Rect(20, 200, 200, 30));
    hidden->setHidden(true);
    auto disabled = addField(*screen->view(), Rect(20, 300, 200, 30));
    disabled->setEnabled(false);
    auto inHiddenBox = View::create(Rect(0, 350, 375, 40));
    inHiddenBox->setHidden(true);
    screen->view()->addSubview(inHiddenBox);
    // The hidden field, the disabled field and this field in a hidden box are all skipped. The
    // walk is just high, beside, low.
    addField(*inHiddenBox, Rect(20, 5, 200, 30));

    ASSERT_TRUE(high->becomeFirstResponder());
    ASSERT_TRUE(bar());
    EXPECT_FALSE(bar()->previousButton()->isEnabled());
    EXPECT_TRUE(bar()->nextButton()->isEnabled());
    // The tap lands on the toolbar and moves no focus, so a toolbar tap never counts as a tap
    // outside.
    tapOn(bar()->previousButton());  // disabled: nothing moves, editing goes on
    EXPECT_TRUE(high->isFirstResponder());

    struct Step {
        bool next;
        std::shared_ptr<TextField> lands;
        bool canGoPrevious, canGoNext;
    };
    const Step steps[] = {
        {true, beside, true, true},
        {true, low, true, false},
        {true, low, true, false},  // the end: next stays put
        {false, beside, true, true},
        {false, high, false, true},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        // Both branches are cast to View so the conditional has a single type for tapOn.
        tapOn(steps[i].next ? std::static_pointer_cast<View>(bar()->nextButton())
                            : std::static_pointer_cast<View>(bar()->previousButton()));
        EXPECT_TRUE(steps[i].lands->isFirstResponder());
        EXPECT_EQ(bar()->previousButton()->isEnabled(), steps[i].canGoPrevious);
        EXPECT_EQ(bar()->nextButton()->isEnabled(), steps[i].canGoNext);
        // The field reached is above the toolbar.
        EXPECT_LE(fieldBottomInWindow(steps[i].lands), Keyboard::shared().frame().y() - 10);
    }

    // Done both ends editing and restores the screen's frame.
    tapOn(bar()->doneButton());
    EXPECT_FALSE(high->isFirstResponder());
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_FALSE(bar());
    EXPECT_EQ(nav->view()->frame(), window->bounds());
}

}  // namespace
