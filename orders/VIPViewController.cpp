/*
 * Builds the 订单核对 entry screen: a centred icon with a full-width scan button under it, laid out
 * from the main screen's size when the view loads. A tap on the button builds the scanner's style
 * from the screen height and pushes the scan screen with that style. The navigation bar is
 * unhidden on every appearance, and the back button leaves with a cube transition from the left.
 */
#include "orders/VIPViewController.h"

#include "app/StandardNavigationBar.h"
#include "orders/SubTMRScanViewController.h"
#include "platform/services/ScanViewStyle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// A main screen at most this high is a small one: the scan frame moves up less and widens.
constexpr double kSmallScreenHeight = 480;

}  // namespace

std::shared_ptr<VIPViewController> VIPViewController::create() { return std::make_shared<VIPViewController>(); }

void VIPViewController::viewDidLoad() {
    PopAndPushViewController::viewDidLoad();
    setUpNav();
    auto size = ui::Screen::main().size();
    view()->setBackgroundColor(ui::Color::whiteColor());

    // The icon is a square a quarter of the width across, horizontally centred, its top 64 points
    // plus an eighth of the height down; e.g. a 320 × 568 screen gives side 80, x 120 and top 135.
    double iconSide = size.width / 4;
    double iconTop = 64 + size.height / 8;
    auto icon = ui::ImageView::create(ui::Rect((size.width - iconSide) / 2, iconTop, iconSide, iconSide));
    icon->setImage(ui::Image::named("icon_09_m_vip"));
    icon->setContentMode(ui::ContentMode::scaleAspectFit);
    view()->addSubview(icon);

    // The button keeps 20 points on each side and sits 40 points below the icon's bottom.
    scanButton_ = ui::Button::create(ui::Rect(20, iconTop + iconSide + 40, size.width - 40, 44), ui::ButtonType::custom);
    scanButton_->setBackgroundImage(ui::Image::named("btn_02_middle"));
    scanButton_->setTitle(kScanButtonTitle);
    scanButton_->setTitleColor(ui::Color::whiteColor());
    std::weak_ptr<VIPViewController> weakSelf = sharedAs<VIPViewController>();
    // The handler holds the screen weakly, so the button does not keep it alive, and a tap after
    // it is gone does nothing.
    scanButton_->addTarget(weakSelf, [weakSelf](ui::Control& sender) {
        if (auto self = weakSelf.lock()) self->saoYiSaoBtnClick(sender);
    }, ui::ControlEvent::touchUpInside);
    view()->addSubview(scanButton_);
}

void VIPViewController::setUpNav() {
    std::weak_ptr<VIPViewController> weakSelf = sharedAs<VIPViewController>();
    StandardNavigationBar::install(*this, "订单核对", [weakSelf] {
        if (auto self = weakSelf.lock()) self->leftBarButtonPop();
    });
}

void VIPViewController::viewWillAppear(bool animated) {
    PopAndPushViewController::viewWillAppear(animated);
    // Runs on each appearance, so the bar is shown again whenever the screen comes back into view,
    // e.g. after the scanner is popped.
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

// A cube transition from the left lasting 0.5 s.
void VIPViewController::leftBarButtonPop() { popNextWithType("cube", "fromLeft", 0.5); }

// --- the scan

services::ScanViewStyle VIPViewController::scanStyle() {
    services::ScanViewStyle style;
    // Example: a 480-high screen is small and gets offset 40 and side 20; a 568-high one gets 60
    // and 30.
    bool small = ui::Screen::main().size().height <= kSmallScreenHeight;
    style.centerUpOffset = small ? 40 : 60;
    style.sideOffset = small ? 20 : 30;
    style.outsideColor = ui::Color::rgba(0, 0, 0, 0.6);
    style.cornerPlacement = services::ScanViewStyle::CornerPlacement::inner;
    style.cornerLineWidth = 2;
    style.cornerWidth = 16;
    style.cornerHeight = 16;
    style.showsOutline = false;
    style.animationStyle = services::ScanViewStyle::AnimationStyle::netGrid;
    style.animationImage = services::ScanViewStyle::gridImage();
    return style;
}

void VIPViewController::saoYiSaoBtnClick(ui::Control& sender) {
    (void)sender;
    openScanVCWithStyle(scanStyle());
}

void VIPViewController::openScanVCWithStyle(const services::ScanViewStyle& style) {
    auto scanner = SubTMRScanViewController::create();
    scanner->setStyle(style);
    // Without a navigation controller the scanner is created and dropped, and nothing opens.
    if (auto navigation = navigationController()) navigation->pushViewController(scanner, true);
}
