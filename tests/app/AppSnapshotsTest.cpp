/*
 * Renders the withdrawal-style screen and the pay-password pad at every size in kPhoneSizes, and
 * compares the window with a reference picture chosen by case name and size. Each test's SetUp
 * pushes a fresh SnapshotScreen onto a navigation stack above a plain home controller. It then
 * waits for the bar title before any picture is taken. The pad tests therefore only show the pad
 * and wait out its slide.
 */
#include "app/PayPwdView.h"
#include "app/PopAndPushViewController.h"
#include "app/StandardNavigationBar.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppFixture.h"
#include "tests/support/PhoneSizes.h"
#include "tests/support/ReferencePicture.h"

#include <string>

// The shared views as their reference pictures (tests/snapshots/app-*.png) show them.
namespace {

// Laid out like the withdrawal form: under the bar, content from y 64.
class SnapshotScreen : public PopAndPushViewController, public PayPwdViewDelegate {
public:
    // Extended layout on every edge makes the view start at the window's top rather than below the
    // bar, which is why the label's y of 84 is counted from the top.
    SnapshotScreen() { setEdgesForExtendedLayout(ui::rectEdgeAll); }
    void viewDidLoad() override {
        PopAndPushViewController::viewDidLoad();
        view()->setBackgroundColor(ui::Color::rgb255(0xec, 0xef, 0xf0));
        auto label = ui::Label::create(ui::Rect(20, 84, 335, 30));
        label->setText("可提现余额：1280.00元");
        view()->addSubview(label);
        // The back action pops with the cube transition from the left over 0.5 seconds.
        StandardNavigationBar::install(*this, "提现", [this] { popNextWithType("cube", "fromLeft", 0.5); });
    }
    // Both delegate callbacks are empty because only the pad's look is compared, not what it
    // reports.
    void finaInputPwd(PayPwdView&, const std::string&) override {}
    void eachInputPwd(PayPwdView&, const std::string&) override {}
};

class AppSnapshots : public AppFixture, public ::testing::WithParamInterface<ui::Size> {
protected:
    void SetUp() override {
        useScreen(GetParam());
        screenVC = std::make_shared<SnapshotScreen>();
        auto home = ui::ViewController::create();
        auto nav = showInNavigation(home);
        nav->pushViewController(screenVC, false);
        // Waiting for the bar title makes sure the push has settled before any picture is
        // compared.
        ASSERT_TRUE(Succeeded(expect("提现")));
    }
    ::testing::AssertionResult looksAsPictured(const std::string& name) {
        // The reference depends on the current parameter size as well as the name, so each phone
        // size has its own picture.
        return ReferencePicture::matches(*window(), ReferencePicture::sized("app-" + name, GetParam()));
    }
    std::shared_ptr<SnapshotScreen> screenVC;
};

TEST_P(AppSnapshots, NavigationScreenWithTheStandardBar) { EXPECT_TRUE(looksAsPictured("standard-navigation-bar")); }

TEST_P(AppSnapshots, PayPasswordPad) {
    auto pad = PayPwdView::showIn(screenVC->view(), screenVC);
    // A picture taken before slideDuration has passed would catch the pad mid-slide.
    ASSERT_TRUE(Succeeded(wait(PayPwdView::slideDuration)));
    for (auto key : {"1", "2", "3"}) ASSERT_TRUE(Succeeded(tap(key)));
    EXPECT_TRUE(looksAsPictured("pay-password-pad"));

    // Confirming with only three of six digits brings up the message that the second picture
    // holds.
    ASSERT_TRUE(Succeeded(tap("确定")));
    EXPECT_TRUE(looksAsPictured("pay-password-pad-message"));
}

// As the shop profile shows it.
TEST_P(AppSnapshots, PayPasswordPadWithTheProfileHint) {
    // The third argument, isZiLiao true, shows the profile hint in place of the withdrawal one.
    auto pad = PayPwdView::showIn(screenVC->view(), screenVC, true);
    ASSERT_TRUE(Succeeded(wait(PayPwdView::slideDuration)));
    EXPECT_TRUE(looksAsPictured("pay-password-pad-profile-hint"));
}

// phoneSizeTestName names each instance after its size, so a failing picture points at the size.
INSTANTIATE_TEST_SUITE_P(Sizes, AppSnapshots, ::testing::ValuesIn(kPhoneSizes), phoneSizeTestName);

}  // namespace
