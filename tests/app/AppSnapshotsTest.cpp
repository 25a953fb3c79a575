#include "app/PayPwdView.h"
#include "app/PopAndPushViewController.h"
#include "app/StandardNavigationBar.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "tests/support/AppFixture.h"

#include <filesystem>
#include <string>

// Pictures of the shared views for a person to look at: <build>/snapshots/*.png.
namespace {

std::string snapshotPath(const std::string& name) {
    return (std::filesystem::path(MORVELA_BINARY_DIR) / "snapshots" / name).string();
}

// Laid out like the withdrawal form: under the bar, content from y 64.
class SnapshotScreen : public PopAndPushViewController, public PayPwdViewDelegate {
public:
    SnapshotScreen() { setEdgesForExtendedLayout(ui::rectEdgeAll); }
    void viewDidLoad() override {
        PopAndPushViewController::viewDidLoad();
        view()->setBackgroundColor(ui::Color::rgb255(0xec, 0xef, 0xf0));
        auto label = ui::Label::create(ui::Rect(20, 84, 335, 30));
        label->setText("可提现余额：1280.00元");
        view()->addSubview(label);
        StandardNavigationBar::install(*this, "提现", [this] { popNextWithType("cube", "fromLeft", 0.5); });
    }
    void finaInputPwd(PayPwdView&, const std::string&) override {}
    void eachInputPwd(PayPwdView&, const std::string&) override {}
};

class AppSnapshots : public AppFixture {
protected:
    void SetUp() override {
        screenVC = std::make_shared<SnapshotScreen>();
        auto home = ui::ViewController::create();
        auto nav = showInNavigation(home);
        nav->pushViewController(screenVC, false);
        ASSERT_TRUE(Succeeded(expect("提现")));
    }
    std::shared_ptr<SnapshotScreen> screenVC;
};

TEST_F(AppSnapshots, NavigationScreenWithTheStandardBar) {
    auto path = snapshotPath("standard-navigation-bar.png");
    ASSERT_TRUE(Succeeded(snapshot(path)));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

TEST_F(AppSnapshots, PayPasswordPad) {
    auto pad = PayPwdView::showIn(screenVC->view(), screenVC);
    ASSERT_TRUE(Succeeded(wait(PayPwdView::slideDuration)));
    for (auto key : {"1", "2", "3"}) ASSERT_TRUE(Succeeded(tap(key)));
    auto path = snapshotPath("pay-password-pad.png");
    ASSERT_TRUE(Succeeded(snapshot(path)));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);

    ASSERT_TRUE(Succeeded(tap("确定")));
    path = snapshotPath("pay-password-pad-message.png");
    ASSERT_TRUE(Succeeded(snapshot(path)));
}

TEST_F(AppSnapshots, PayPasswordPadOnTheSmallScreen) {
    useScreen(ui::Size{320, 480});
    auto small = std::make_shared<SnapshotScreen>();
    showInNavigation(small);
    auto pad = PayPwdView::showIn(small->view(), small, true);
    ASSERT_TRUE(Succeeded(wait(PayPwdView::slideDuration)));
    ASSERT_TRUE(Succeeded(snapshot(snapshotPath("pay-password-pad-320x480.png"))));
}

}  // namespace
