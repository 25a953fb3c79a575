#include "account/LoginViewController.h"
#include "account/RegisteViewController.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Responder.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/support/AppFixture.h"
#include "tests/support/PhoneSizes.h"
#include "tests/support/ReferencePicture.h"

#include <memory>
#include <string>

// The login and registration forms with the keyboard manager set up as at launch: whatever
// field is being edited stays in sight above the keyboard and its toolbar, and the toolbar's
// arrows reach the fields the keyboard hides.
namespace {

class KeyboardFormsTest : public AppFixture {
protected:
    KeyboardFormsTest() {
        auto& manager = ui::KeyboardManager::shared();
        manager.setEnable(true);
        manager.setShouldResignOnTouchOutside(true);
        manager.setEnableAutoToolbar(true);
        manager.setShouldToolbarUsesTextFieldTintColor(true);
    }
    ~KeyboardFormsTest() override { ui::KeyboardManager::shared().reset(); }

    void showLogin() {
        login = LoginViewController::create();
        nav = showInNavigation(login);
    }
    void showRegistration() {
        showLogin();
        ASSERT_TRUE(Succeeded(tap("注册新用户")));
        registe = std::dynamic_pointer_cast<RegisteViewController>(nav->topViewController());
        ASSERT_TRUE(registe);
    }

    static std::shared_ptr<ui::TextField> editing() {
        return std::dynamic_pointer_cast<ui::TextField>(ui::Responder::currentFirstResponder());
    }
    // The whole field shows: under the status bar (and `top`), 10 points over the keyboard's toolbar.
    static void expectInSight(const std::shared_ptr<ui::TextField>& field, double top = ui::Window::statusBarHeight) {
        ASSERT_TRUE(field);
        ASSERT_TRUE(ui::Keyboard::shared().isVisible());
        auto r = field->convertRectTo(field->bounds(), nullptr);
        EXPECT_GE(r.y(), top) << field->placeholder();
        EXPECT_LE(r.maxY(), ui::Keyboard::shared().frame().y() - 10 + 1e-9) << field->placeholder();
    }

    std::shared_ptr<LoginViewController> login;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<RegisteViewController> registe;
};

TEST_F(KeyboardFormsTest, LoginOnTheSmallScreenReachesThePasswordOverTheKeyboard) {
    useScreen(ui::Size{320, 480});
    showLogin();
    ASSERT_TRUE(Succeeded(fill("手机号", "13812345678")));
    expectInSight(login->userTextF());
    ASSERT_TRUE(Succeeded(tap("button:下一项")));
    EXPECT_EQ(editing(), login->miMaTextF());
    expectInSight(login->miMaTextF());
    ASSERT_TRUE(Succeeded(type("654321")));
    EXPECT_EQ(login->miMaTextF()->text(), "654321");

    // Back up to the number, and the toolbar's done puts the keyboard and the screen back.
    ASSERT_TRUE(Succeeded(tap("button:上一项")));
    EXPECT_EQ(editing(), login->userTextF());
    expectInSight(login->userTextF());
    ASSERT_TRUE(Succeeded(tap("button:完成")));
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(nav->view()->frame(), window()->bounds());

    // Tapping the password straight away works as well.
    ASSERT_TRUE(Succeeded(fill("手机号", "13812345678")));
    ASSERT_TRUE(Succeeded(fill("密码", "123456")));
    expectInSight(login->miMaTextF());
}

TEST_F(KeyboardFormsTest, RegistrationOnTheSmallScreenScrollsEachFieldIntoSight) {
    useScreen(ui::Size{320, 480});
    showRegistration();
    auto form = std::dynamic_pointer_cast<ui::ScrollView>(registe->promoterTextF()->superview()->superview());
    ASSERT_TRUE(form);
    const double barBottom = 64;
    ASSERT_TRUE(Succeeded(fill("请输入店铺名称", "老街小馆")));
    const std::shared_ptr<ui::TextField> order[] = {registe->addressTeF(), registe->personCharTeF(),
                                                     registe->personCharNumTef(), registe->shopTeF(),
                                                     registe->LoginMiTeF(), registe->promoterTextF()};
    for (auto& field : order) {
        SCOPED_TRACE(field->placeholder());
        ASSERT_TRUE(Succeeded(tap("button:下一项")));
        EXPECT_EQ(editing(), field);
        expectInSight(field, barBottom);
        // The form scrolls; the screen with its bar stays.
        EXPECT_EQ(nav->view()->frame(), window()->bounds());
    }
    EXPECT_GT(form->contentOffset().y, 0);
    EXPECT_FALSE(ui::KeyboardManager::shared().canGoNext());
    ASSERT_TRUE(Succeeded(type("13700000000")));
    EXPECT_EQ(registe->promoterTextF()->text(), "13700000000");

    ASSERT_TRUE(Succeeded(done()));
    EXPECT_EQ(form->contentInset().bottom, 0);
    EXPECT_LE(form->contentOffset().y, form->maxContentOffset().y);

    // Straight to the lowest field with the keyboard down: it scrolls into sight as well.
    form->setContentOffset(ui::Point{0, 0});
    ASSERT_TRUE(Succeeded(fill("请输入推荐人手机号", "13700000001")));
    expectInSight(registe->promoterTextF(), barBottom);
    EXPECT_EQ(nav->view()->frame(), window()->bounds());
}

// As the reference pictures tests/snapshots/keyboard-*.png show them.
TEST_F(KeyboardFormsTest, SnapshotsWithTheKeyboardUp) {
    for (const ui::Size& size : kPhoneSizes) {
        SCOPED_TRACE(phoneSizeName(size));
        useScreen(size);
        showLogin();
        ASSERT_TRUE(Succeeded(fill("手机号", "13812345678")));
        ASSERT_TRUE(Succeeded(tap("button:下一项")));
        EXPECT_TRUE(ReferencePicture::matches(*window(), ReferencePicture::sized("keyboard-login", size)));
        ASSERT_TRUE(Succeeded(done()));
        ASSERT_TRUE(Succeeded(tap("注册新用户")));
        ASSERT_TRUE(Succeeded(fill("请输入推荐人手机号", "13700000000")));
        EXPECT_TRUE(ReferencePicture::matches(*window(), ReferencePicture::sized("keyboard-registration", size)));
        ASSERT_TRUE(Succeeded(done()));
    }
}

}  // namespace
