/*
 * Builds the "更多" screen as a grouped table with one row per section, and puts the version label
 * and the logout button on the table below the rows. viewDidLoad builds the table, the titles and
 * the button, then sizes a footer so that the content reaches the button. Selecting a row pushes
 * the map, profile, promotion or rules screen, or asks whether to clear the image cache. Logout
 * asks for confirmation and posts the token, clearing the stored session when the answer arrives
 * if the token is unchanged. It replaces the window's root with a new login screen at once.
 */
#include "account/SettingViewController.h"
#include "net/Address.h"
#include "net/Session.h"
#include "app/Router.h"
#include "app/AppWindow.h"

#include "account/LoginViewController.h"
#include "account/MapViewController.h"
#include "app/MemoryWarning.h"
#include "app/StandardNavigationBar.h"
#include "app/WebViewController.h"
#include "net/Overlay.h"
#include "net/StandardFailure.h"
#include "net/Tool.h"
#include "platform/base/Bundle.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/services/ImageLoader.h"
#include "platform/services/PushClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StyledAlert.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {

// Room kept below the logout button when the list scrolls up to it.
constexpr double kLogoutBottomMargin = 20;

}  // namespace

std::shared_ptr<SettingViewController> SettingViewController::create() {
    return std::make_shared<SettingViewController>();
}

void SettingViewController::tuiChu() { Router::shared().loginAgain(); }

std::string SettingViewController::cacheText() {
    // Bytes are divided by 1024 twice to give megabytes: 3,145,728 bytes gives "清理缓存(3.00M)".
    double megabytes = static_cast<double>(services::ImageLoader::shared().diskCacheSize()) / 1024 / 1024;
    return base::stringWithFormat("清理缓存(%.2fM)", megabytes);
}

const std::vector<std::string>& SettingViewController::imageArray() {
    // Built on first call. The icons are in section order, matching the Row enum and
    // cellLabArray_.
    if (imageArray_.empty()) imageArray_ = {"icon_11_pin", "our", "qingli", "promote", "points"};
    return imageArray_;
}

const std::shared_ptr<ui::Label>& SettingViewController::verLab() {
    if (!verLab_) {
        // The label has a fixed place on the table itself, so it scrolls with the rows and sits 30
        // points above the logout button at y 388.
        verLab_ = ui::Label::create(ui::Rect(0, 358, ui::Screen::main().size().width, 20));
        verLab_->setText(base::stringWithFormat("Morvela商户端:V%@",
                                                base::Bundle::main().stringForKey("CFBundleShortVersionString")));
        verLab_->setFont(ui::Font::systemFont(12));
        verLab_->setTextAlignment(ui::TextAlignment::center);
        verLab_->setTextColor(ui::Color::gray());
    }
    return verLab_;
}

void SettingViewController::viewDidLoad() {
    PopAndPushViewController::viewDidLoad();
    auto size = ui::Screen::main().size();
    // The table starts at full screen size and does not scroll. reachLogoutOnShortScreens decides
    // later whether it scrolls.
    tableView_ = ui::TableView::create(ui::Rect(0, 0, size.width, size.height), ui::TableViewStyle::grouped);
    tableView_->setScrollEnabled(false);
    // The view lies below the navigation bar: the table keeps to it rather than run 64 points
    // past the screen's bottom edge.
    tableView_->setAutoresizingMask(ui::autoresizingFlexibleWidth | ui::autoresizingFlexibleHeight);
    auto self = sharedAs<SettingViewController>();
    // Delegate and data source are held weakly, so the table does not keep this screen alive.
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    view()->addSubview(tableView_);
    tableView_->addSubview(verLab());

    // The titles follow the Row enum, and numberOfSections gives 5 from this list. The cache title
    // is replaced by cacheText in cellForRowAtIndexPath, so this format text itself never shows.
    cellLabArray_ = {"重新定位店铺", "我的资料", "清理缓存(%.2fM)", "商户推广", "分成规则"};

    logoutBtn_ = ui::Button::create(ui::Rect(20, 388, size.width - 40, 40), ui::ButtonType::custom);
    logoutBtn_->setBackgroundImage(ui::Image::named("btn_02_middle"));
    logoutBtn_->setTitle("退出");
    std::weak_ptr<SettingViewController> weakSelf = self;
    // The weak capture keeps the button's target from holding this screen alive.
    logoutBtn_->addTarget(weakSelf, [weakSelf](ui::Control&) {
        if (auto s = weakSelf.lock()) s->goBackLogin();
    }, ui::ControlEvent::touchUpInside);
    tableView_->addSubview(logoutBtn_);
    // Reloading first gives the table a contentSize for its rows. The footer sizing below reads
    // that contentSize.
    tableView_->reloadData();
    reachLogoutOnShortScreens();
}

void SettingViewController::reachLogoutOnShortScreens() {
    // The version line and the button sit on the table below its rows. Where they do not fit
    // the screen below the navigation bar (a 480-point screen) the content reaches past the
    // button and the list scrolls; elsewhere it stays still.
    double bottom = logoutBtn_->frame().maxY() + kLogoutBottomMargin;
    double rows = tableView_->contentSize().height;
    // The footer fills the gap from the rows down to that point. If the rows take 300 points, the
    // footer is 148 high. If the rows already reach past 448, its height is 0.
    auto footer = ui::View::create(ui::Rect(0, 0, tableView_->bounds().width(), std::max(0.0, bottom - rows)));
    footer->setUserInteractionEnabled(false);
    tableView_->setTableFooterView(footer);
    // The footer takes no touches and lies behind the label and button, so it never covers or
    // blocks them.
    tableView_->sendSubviewToBack(footer);
    bool fits = bottom <= ui::Screen::main().size().height - ui::NavigationBar::height;
    // Scrolling is turned on only when 448 does not fit above the screen bottom minus the
    // navigation bar height.
    tableView_->setScrollEnabled(!fits);
}

void SettingViewController::viewWillAppear(bool animated) {
    PopAndPushViewController::viewWillAppear(animated);
    std::weak_ptr<SettingViewController> weakSelf = sharedAs<SettingViewController>();
    // The bar is installed on each appearance, and its back action holds this screen weakly.
    StandardNavigationBar::install(*this, "更多", [weakSelf] {
        if (auto s = weakSelf.lock()) s->leftBarButtonPop();
    });
}

void SettingViewController::didReceiveMemoryWarning() {
    PopAndPushViewController::didReceiveMemoryWarning();
    MemoryWarning::apply(*this, "设置内存警告");
}

void SettingViewController::leftBarButtonPop() { popNextWithType("cube", "fromLeft", 0.5); }

// --- the rows

int SettingViewController::numberOfSections(ui::TableView&) { return static_cast<int>(cellLabArray_.size()); }

int SettingViewController::numberOfRowsInSection(ui::TableView&, int section) {
    (void)section;
    return 1;
}

std::shared_ptr<ui::TableViewCell> SettingViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                               const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell(kCellIdentifier);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::defaultStyle, kCellIdentifier);
    size_t section = static_cast<size_t>(indexPath.section);
    // A section past the titles gets an empty title and, below, a null image.
    std::string title = section < cellLabArray_.size() ? cellLabArray_[section] : std::string();
    // The cache row reads the disk cache size each time it is drawn, so a reload shows the current
    // figure.
    if (indexPath.section == cacheRow) title = cacheText();
    cell->textLabel()->setText(title);
    const auto& icons = imageArray();
    cell->imageView()->setImage(section < icons.size() ? ui::Image::named(icons[section]) : nullptr);
    cell->textLabel()->setFont(ui::Font::systemFont(14));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::disclosureIndicator);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    return cell;
}

void SettingViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    switch (indexPath.section) {
        case mapRow: {
            auto map = MapViewController::create();
            // The map screen is pushed with a 1-second ripple transition. Leaving this screen uses
            // a 0.5-second cube from the left.
            pushNextWithType("rippleEffect", "", 1.0, map);
            break;
        }
        case cacheRow:
            showCacheAlert();
            break;
        case rulesRow: {
            auto web = WebViewController::create();
            web->setTitleLabText("分成规则");
            web->setUrl(Address::backend("api/KXShopNews/13"));
            if (auto navigation = navigationController()) navigation->pushViewController(web, true);
            break;
        }
        case profileRow:
        case promotionRow: {
            // The router may return null. Nothing is pushed when it does, or when there is no
            // navigation controller.
            auto next = indexPath.section == profileRow ? Router::shared().shopProfile() : Router::shared().promotion();
            if (auto navigation = navigationController(); next && navigation) navigation->pushViewController(next, true);
            break;
        }
        default:
            break;
    }
}

void SettingViewController::showCacheAlert() {
    std::weak_ptr<SettingViewController> weakSelf = sharedAs<SettingViewController>();
    ui::StyledAlert::show(view(), ui::StyledAlertStyle::warning, "清除缓存", "缓存清除了,要重新加载呦", "取消", "确定",
                          [weakSelf](int) {
                              // Either button clears: the alert only tells what happens.
                              auto& loader = services::ImageLoader::shared();
                              loader.clearMemory();
                              loader.clearDisk();
                              // Reloading refreshes the cache row's size. This is skipped if the
                              // screen is gone.
                              if (auto s = weakSelf.lock(); s && s->tableView_) s->tableView_->reloadData();
                          });
}

// --- logout

void SettingViewController::goBackLogin() {
    std::weak_ptr<SettingViewController> weakSelf = sharedAs<SettingViewController>();
    ui::StyledAlert::show(view(), ui::StyledAlertStyle::warning, "温馨提示", "主人,您要退出登录吗?", "取消", "确定",
                          [weakSelf](int index) {
                              // Any index other than the confirm button cancels the logout.
                              if (index != ui::StyledAlert::confirmIndex) return;
                              if (auto s = weakSelf.lock()) s->logout();
                          });
}

void SettingViewController::logout() {
    auto self = sharedAs<SettingViewController>();  // the blocks keep this screen until the answer
    // The token is captured by value, so the check at answer time compares against the token this
    // logout sent.
    const std::string token = Session::token.value();
    base::Json fields = {{"token", token}};
    auto answered = [token] {
        // A slow answer may come after the merchant has signed in again: that session stays.
        if (Session::token.value() != token) {
            base::Log::write("logout answer after a new sign-in: the new session is kept");
            return;
        }
        showSuccess(kLogoutSucceededText);
        // Clears the token, shop id, password and balance, then the push alias, so this phone
        // stops getting the shop's pushes under it.
        Session::token.remove();
        Session::shopId.remove();
        Session::removePassword();
        // One shop's money must not show to the next account signed in on this phone.
        Session::balance.remove();
        services::PushClient::shared().setAlias("");
    };
    // Any answer of the server ends the session, also one the request layer cannot read.
    Tool::POST(Address::backend("api/RomverToken"), view(), fields, [self, answered](const base::Json&) { answered(); },
               [self, answered](const AppError& error) {
                   // A zero answeredStatus leaves the stored session in place and shows the
                   // standard failure.
                   if (error.answeredStatus != 0)
                       answered();
                   else
                       standardFailure()(error);
               });

    // The login screen replaces the root at once, before any answer, with setMimaNill(true).
    auto login = LoginViewController::create();
    login->setMimaNill(true);
    if (auto window = AppWindow::current()) window->setRootViewController(ui::NavigationController::create(login));
}
