#include "platform/base/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/NavigationController.h"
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
        low = TextField::create(Rect(20, 500, 200, 30));   // 564..594 in the window
        high = TextField::create(Rect(20, 40, 200, 30));   // 104..134
        button = Button::create(Rect(250, 40, 100, 30));
        screen->view()->addSubview(low);
        screen->view()->addSubview(high);
        screen->view()->addSubview(button);
    }
    void TearDown() override {
        if (auto r = Responder::currentFirstResponder()) r->resignFirstResponder();
        WindowHarness::TearDown();
    }
    void configureAsTheAppDoes() {
        auto& m = KeyboardManager::shared();
        m.setEnable(true);
        m.setShouldResignOnTouchOutside(true);
        m.setEnableAutoToolbar(true);
        m.setShouldToolbarUsesTextFieldTintColor(true);
    }
    double fieldBottomInWindow(const std::shared_ptr<View>& f) { return f->convertRectTo(f->bounds(), nullptr).maxY(); }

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
    EXPECT_DOUBLE_EQ(keyboardTop, 667 - 253);
    EXPECT_DOUBLE_EQ(fieldBottomInWindow(low), keyboardTop - 10);
    EXPECT_LT(nav->view()->frame().y(), 0);
    window->setNeedsLayout();
    window->layoutIfNeeded();  // layout keeps the shift
    EXPECT_DOUBLE_EQ(fieldBottomInWindow(low), keyboardTop - 10);

    // Switching to a field already in view puts the screen back.
    ASSERT_TRUE(high->becomeFirstResponder());
    EXPECT_DOUBLE_EQ(nav->view()->frame().y(), 0);
    ASSERT_TRUE(low->becomeFirstResponder());
    low->resignFirstResponder();
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_EQ(nav->view()->frame(), window->bounds());
}

TEST_F(KeyboardManagerTest, DisabledManagerMovesNothingAndHasNoToolbar) {
    configureAsTheAppDoes();
    KeyboardManager::shared().setEnableAutoToolbar(false);
    KeyboardManager::shared().setEnable(false);
    ASSERT_TRUE(low->becomeFirstResponder());
    EXPECT_FALSE(Keyboard::shared().hasToolbar());
    EXPECT_EQ(nav->view()->frame(), window->bounds());
    TouchDispatcher(window).tap(Point{300, 300});
    EXPECT_TRUE(low->isFirstResponder());

    // Switched on again while editing: the next keyboard change moves the field.
    KeyboardManager::shared().setEnableAutoToolbar(true);
    KeyboardManager::shared().setEnable(true);
    EXPECT_TRUE(Keyboard::shared().hasToolbar());
    EXPECT_DOUBLE_EQ(fieldBottomInWindow(low), Keyboard::shared().frame().y() - 10);
}

TEST_F(KeyboardManagerTest, TapOutsideResignsButTapsOnControlsDoNot) {
    configureAsTheAppDoes();
    int pressed = 0;
    button->addAction([&](Control&) { ++pressed; }, ControlEvent::touchUpInside);
    ASSERT_TRUE(high->becomeFirstResponder());
    TouchDispatcher(window).tap(Point{300, 120});  // the button
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(high->isFirstResponder());
    TouchDispatcher(window).tap(Point{100, 300});  // empty space
    EXPECT_FALSE(high->isFirstResponder());
    EXPECT_FALSE(Keyboard::shared().isVisible());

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
    KeyboardManager::shared().setShouldToolbarUsesTextFieldTintColor(false);
    EXPECT_EQ(KeyboardManager::shared().toolbarTintColor(), Color::systemBlue());
    KeyboardManager::shared().resignFirstResponder();
    EXPECT_FALSE(low->isFirstResponder());
}

}  // namespace
