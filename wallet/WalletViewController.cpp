/*
 * Builds the shop wallet screen. Loading places a sideways pager of WalletTableViewCell pages
 * under the tab bar, adds a bottom bar with the balance label and the withdraw and recharge pills,
 * and registers two notification observers. The pager's configure hook hands each page its tab
 * index. Every appearance reinstalls the navigation bar and posts a balance request; its answer
 * updates yueMoney_, the label and Session::balance together. The pills push the withdrawal and
 * recharge screens, the reload notification turns the pager to the withdrawal tab, and the balance
 * notification repeats the balance request.
 */
#include "wallet/WalletViewController.h"

#include "app/MoneyText.h"
#include "net/Address.h"
#include "net/ReplyMsg.h"
#include "net/Session.h"

#include "app/AttributString.h"
#include "app/MemoryWarning.h"
#include "app/SidewaysPager.h"
#include "app/StandardNavigationBar.h"
#include "app/Theme.h"
#include "net/CustomError.h"
#include "net/StandardFailure.h"
#include "net/Tool.h"
#include "platform/base/Log.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SlidingTabBar.h"
#include "platform/ui/TableView.h"
#include "wallet/TiXianViewController.h"
#include "wallet/WalletModel.h"
#include "wallet/WalletTableViewCell.h"
#include "wallet/chongZhiViewController.h"

#include <cmath>
#include <algorithm>

namespace {

// The back button's pop: a cube transition from the left lasting half a second.
constexpr const char* kPopTransition = "cube";
constexpr const char* kPopSubtype = "fromLeft";
constexpr double kPopDuration = 0.5;
// Screens wider than 320 points place the bottom bar 16 points lower.
constexpr double kNarrowScreen = 320;
constexpr double kWideScreenDrop = 16;
constexpr double kBalanceFontSize = 17;
constexpr double kPillFontSize = 15;

}  // namespace

std::shared_ptr<WalletViewController> WalletViewController::create() { return std::make_shared<WalletViewController>(); }

WalletViewController::~WalletViewController() { base::Log::write("注销观察者"); }

const std::vector<std::string>& WalletViewController::tabTitles() {
    static const std::vector<std::string> titles{"全部", "平台服务费", "维系酬金", "提现记录", "充值记录"};
    return titles;
}

// A missing balance is formatted as "0". When MoneyText gives no text, the result is the bare "余额:
// " prefix, which getBottomView cuts off.
std::string WalletViewController::balanceText(const std::optional<std::string>& balance) {
    auto money = MoneyText::twoDecimals(balance.value_or("0"));
    return "余额: " + (money ? "¥" + *money : std::string());
}

// --- set-up

void WalletViewController::viewDidLoad() {
    PopAndPushViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    setEdgesForExtendedLayout(ui::rectEdgeNone);
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::lightContent);
    // The pager is placed before the bottom bar is built; both take their edge from bottomBarTop,
    // so the pages end where the bar starts.
    setupPager();
    getBottomView();
    auto self = sharedAs<WalletViewController>();
    auto& centre = base::NotificationCenter::defaultCenter();
    // The observer tokens are kept in members for the controller's whole life.
    reloadObserver_ = centre.addObserver(kReloadNotification, nullptr,
                                         base::WeakCallback::bind(self, [](auto& s, auto&) { s.tiXianjieMian(); }));
    balanceObserver_ = centre.addObserver(kBalanceChangedNotification, nullptr,
                                          base::WeakCallback::bind(self, [](auto& s, auto&) { s.yuEMoneyRequest(); }));
}

void WalletViewController::setupPager() {
    SidewaysPager::Pages pages;
    pages.identifier = kPageIdentifier;
    pages.make = [] { return WalletTableViewCell::create(); };
    pages.configure = &WalletViewController::configurePage;
    pager_ = SidewaysPager::create(view(), tabTitles(), std::move(pages));
    const double h = ui::Screen::main().bounds().height();
    const double top = pager_->bar()->frame().maxY();
    // It ends where the bottom bar begins, also where the bar had to rise to stay on screen.
    pager_->placePages(top, std::min(view()->frame().maxY() - h / 5, bottomBarTop()) - top);
}

std::shared_ptr<ui::SlidingTabBar> WalletViewController::slideBar() const { return pager_ ? pager_->bar() : nullptr; }

std::shared_ptr<ui::TableView> WalletViewController::tableView() const { return pager_ ? pager_->list() : nullptr; }

double WalletViewController::bottomBarTop() {
    const auto size = ui::Screen::main().size();
    const double w = size.width, h = size.height;
    // Example before the cap below: a 375 by 667 screen gives 667 - 133.4 + 16 = 549.6, and a 320
    // by 568 screen gives 568 - 113.6 = 454.4.
    double y = h - h / 5 + (w > kNarrowScreen ? kWideScreenDrop : 0);
    // The view shows the screen less the navigation bar; on the 480- and 667-point screens the
    // bar would hang below that edge, so it rises to end on it.
    return std::min(y, h - ui::NavigationBar::height - h / 11);
}

void WalletViewController::getBottomView() {
    const auto size = ui::Screen::main().size();
    const double w = size.width, h = size.height;
    // The bar is h/11 high and spans the full width; interaction is enabled so touches reach the
    // buttons inside it.
    bottomView_ = ui::ImageView::create(ui::Rect(0, bottomBarTop(), w, h / 11));
    bottomView_->setUserInteractionEnabled(true);
    bottomView_->setBackgroundColor(Theme::accentColor());
    view()->addSubview(bottomView_);

    moneyLab_ = ui::Label::create(ui::Rect(0, 0, w / 2, h / 10));
    moneyLab_->setTextColor(ui::Color::whiteColor());
    moneyLab_->setTextAlignment(ui::TextAlignment::center);
    // A large balance shrinks rather than runs under the buttons.
    moneyLab_->setAdjustsFontSizeToFitWidth(true);
    // balanceText always begins with this prefix, so the cut leaves just the amount, which
    // AttributString styles apart from the prefix at 17 points.
    std::string amount = balanceText(yueMoney_).substr(std::string("余额: ").size());
    AttributString::NSString("余额: ", amount, kBalanceFontSize, ui::Color::whiteColor(),
                             [this](ui::AttributedString& text) { moneyLab_->setAttributedText(text); });
    bottomView_->addSubview(moneyLab_);

    auto self = sharedAs<WalletViewController>();
    // Each pill is a quarter of the width less 10 points. On a 375-point screen it is 83.75 wide,
    // with the first at x 187.5 and the second at 375 - 83.75 - 10 = 281.25, leaving 10 points
    // between them and at the right edge.
    auto makeButton = [&](double x, const std::string& title, void (WalletViewController::*action)()) {
        // At y 15, the pill keeps 15 points above and below within an h/10 strip. At h 480, 18 ×
        // 0.62 floors to an 11-point title; at h 667 the 22 it gives is capped to 15.
        const double pillHeight = h / 10 - 30;
        auto button = ui::Button::create(ui::Rect(x, 15, w / 4 - 10, pillHeight), ui::ButtonType::custom);
        button->setBackgroundColor(ui::Color::whiteColor());
        button->setTitle(title);
        // A short screen's pill is 18 points high: the title shrinks to leave it a margin.
        button->titleLabel()->setFont(ui::Font::systemFont(std::min(kPillFontSize, std::floor(pillHeight * 0.62))));
        button->setTitleColor(Theme::accentColor());
        button->layer().setCornerRadius(5);
        button->layer().setMasksToBounds(true);
        auto tapped = [action](WalletViewController& s, ui::Control&) { (s.*action)(); };
        button->addTarget(self, base::WeakCallback::bind(self, tapped), ui::ControlEvent::touchUpInside);
        bottomView_->addSubview(button);
    };
    makeButton(w / 2, "提现", &WalletViewController::tiXianBtn);
    makeButton(w - (w / 4 - 10) - 10, "充值", &WalletViewController::chongZhiBtn);
}

void WalletViewController::viewWillAppear(bool animated) {
    PopAndPushViewController::viewWillAppear(true);
    (void)animated;
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
    setUpNav();
    // Asked on every appearance, so returning from the withdrawal or recharge screen shows the
    // current balance.
    yuEMoneyRequest();
}

void WalletViewController::setUpNav() {
    StandardNavigationBar::install(
        *this, "店铺钱包",
        base::WeakCallback::bind(sharedAs<WalletViewController>(), &WalletViewController::leftBarButtonPop));
}

// --- the pager

void WalletViewController::configurePage(ui::TableViewCell& cell, int index) {
    // Pages of any other class are left untouched.
    auto* page = dynamic_cast<WalletTableViewCell*>(&cell);
    if (!page) return;
    page->setIndentifierIndex(index);
    // Reloading now shows the reset page at once, instead of the previous tab's rows until the
    // first window arrives.
    if (auto list = page->tableView()) list->reloadData();
    page->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
}

// --- requests

void WalletViewController::yuEMoneyRequest() {
    auto self = sharedAs<WalletViewController>();
    // The answer handler holds the controller strongly until the request ends; failures go to the
    // standard handler.
    Tool::POST(Address::backend("api/ShopBalance"), nullptr, {{"token", Session::token.value()}},
               [self](const base::Json& answer) { self->balanceAnswered(answer); }, standardFailure());
}

// --- answers

void WalletViewController::balanceAnswered(const base::Json& answer) {
    auto reply = CustomError::check(answer, nullptr);
    // An error or an expired login leaves the label, yueMoney_ and the session balance as they
    // were.
    if (reply.error || reply.loginExpired) return;
    auto model = ReplyMsg::model<WalletModel>(answer);
    // An answer without a WalletModel counts as no balance: the label formats it as "0" and
    // Session::balance is removed below.
    yueMoney_ = model ? model->W_shopbalance : std::nullopt;
    moneyLab_->setTextColor(ui::Color::whiteColor());
    moneyLab_->setText(balanceText(yueMoney_));
    // As received; an answer without a balance takes the stored one away.
    if (yueMoney_)
        Session::balance.set(*yueMoney_);
    else
        Session::balance.remove();
}

// --- actions

void WalletViewController::tiXianBtn() {
    // Outside a navigation controller the tap does nothing.
    if (auto navigation = navigationController()) navigation->pushViewController(TiXianViewController::create(), true);
}

void WalletViewController::chongZhiBtn() {
    if (auto navigation = navigationController())
        navigation->pushViewController(chongZhiViewController::create(), true);
}

void WalletViewController::leftBarButtonPop() { popNextWithType(kPopTransition, kPopSubtype, kPopDuration); }

void WalletViewController::tiXianjieMian() {
    // Before viewDidLoad there is no pager, and the notification is ignored.
    if (pager_) pager_->select(kWithdrawalTab);
}

void WalletViewController::didReceiveMemoryWarning() {
    PopAndPushViewController::didReceiveMemoryWarning();
    MemoryWarning::apply(*this, "钱包内存警告");
}
