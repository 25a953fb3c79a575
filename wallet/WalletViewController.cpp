#include "wallet/WalletViewController.h"

#include "app/MoneyText.h"
#include "net/Address.h"
#include "net/ReplyMsg.h"
#include "net/Session.h"

#include "app/AttributString.h"
#include "app/MemoryWarning.h"
#include "app/StandardNavigationBar.h"
#include "app/Theme.h"
#include "net/CustomError.h"
#include "net/StandardFailure.h"
#include "net/Tool.h"
#include "platform/base/Log.h"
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
#include <numbers>

namespace {

constexpr const char* kPopTransition = "cube";
constexpr const char* kPopSubtype = "fromLeft";
constexpr double kPopDuration = 0.5;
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
    setupSlideBar();
    setupTableView();
    getBottomView();
    std::weak_ptr<WalletViewController> weakSelf = sharedAs<WalletViewController>();
    reloadObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        kReloadNotification, nullptr, [weakSelf](const base::Notification&) {
            if (auto s = weakSelf.lock()) s->tiXianjieMian();
        });
    balanceObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        kBalanceChangedNotification, nullptr, [weakSelf](const base::Notification&) {
            if (auto s = weakSelf.lock()) s->yuEMoneyRequest();
        });
}

void WalletViewController::setupSlideBar() {
    slideBar_ = ui::SlidingTabBar::create();
    slideBar_->setBackgroundColor(ui::Color::whiteColor());
    slideBar_->setTitles(tabTitles());
    slideBar_->setTitleColor(ui::Color::black());
    slideBar_->setSelectedTitleColor(Theme::accentColor());
    slideBar_->setSliderColor(Theme::accentColor());
    std::weak_ptr<WalletViewController> weakSelf = sharedAs<WalletViewController>();
    slideBar_->setItemSelectedCallback([weakSelf](int index) {
        if (auto s = weakSelf.lock()) s->showPage(index);
    });
    view()->addSubview(slideBar_);
}

void WalletViewController::setupTableView() {
    const double h = ui::Screen::main().bounds().height();
    const ui::Rect frame = view()->frame();
    const double top = slideBar_->frame().maxY();
    // It ends where the bottom bar begins, also where the bar had to rise to stay on screen.
    const double length = std::min(frame.maxY() - h / 5, bottomBarTop()) - top;
    // A list turned a quarter turn: its rows run left to right, one page each.
    tableView_ = ui::TableView::create(ui::Rect(0, 0, length, frame.width()));
    tableView_->setCenter({frame.width() / 2, top + length / 2});
    tableView_->setTransform(ui::AffineTransform::rotation(-std::numbers::pi / 2));
    tableView_->registerCell(kPageIdentifier, [] { return WalletTableViewCell::create(); });
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::none);
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setPagingEnabled(true);
    tableView_->setAllowsSelection(false);
    auto self = sharedAs<WalletViewController>();
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    view()->addSubview(tableView_);
}

double WalletViewController::bottomBarTop() {
    const auto size = ui::Screen::main().size();
    const double w = size.width, h = size.height;
    double y = h - h / 5 + (w > kNarrowScreen ? kWideScreenDrop : 0);
    // The view shows the screen less the navigation bar; on the 480- and 667-point screens the
    // bar would hang below that edge, so it rises to end on it.
    return std::min(y, h - ui::NavigationBar::height - h / 11);
}

void WalletViewController::getBottomView() {
    const auto size = ui::Screen::main().size();
    const double w = size.width, h = size.height;
    bottomView_ = ui::ImageView::create(ui::Rect(0, bottomBarTop(), w, h / 11));
    bottomView_->setUserInteractionEnabled(true);
    bottomView_->setBackgroundColor(Theme::accentColor());
    view()->addSubview(bottomView_);

    moneyLab_ = ui::Label::create(ui::Rect(0, 0, w / 2, h / 10));
    moneyLab_->setTextColor(ui::Color::whiteColor());
    moneyLab_->setTextAlignment(ui::TextAlignment::center);
    // A large balance shrinks rather than runs under the buttons.
    moneyLab_->setAdjustsFontSizeToFitWidth(true);
    std::string amount = balanceText(yueMoney_).substr(std::string("余额: ").size());
    AttributString::NSString("余额: ", amount, kBalanceFontSize, ui::Color::whiteColor(),
                             [this](ui::AttributedString& text) { moneyLab_->setAttributedText(text); });
    bottomView_->addSubview(moneyLab_);

    std::weak_ptr<WalletViewController> weakSelf = sharedAs<WalletViewController>();
    auto makeButton = [&](double x, const std::string& title, void (WalletViewController::*action)()) {
        const double pillHeight = h / 10 - 30;
        auto button = ui::Button::create(ui::Rect(x, 15, w / 4 - 10, pillHeight), ui::ButtonType::custom);
        button->setBackgroundColor(ui::Color::whiteColor());
        button->setTitle(title);
        // A short screen's pill is 18 points high: the title shrinks to leave it a margin.
        button->titleLabel()->setFont(ui::Font::systemFont(std::min(kPillFontSize, std::floor(pillHeight * 0.62))));
        button->setTitleColor(Theme::accentColor());
        button->layer().setCornerRadius(5);
        button->layer().setMasksToBounds(true);
        button->addTarget(weakSelf, [weakSelf, action](ui::Control&) {
            if (auto s = weakSelf.lock()) ((*s).*action)();
        }, ui::ControlEvent::touchUpInside);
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
    yuEMoneyRequest();
}

void WalletViewController::setUpNav() {
    std::weak_ptr<WalletViewController> weakSelf = sharedAs<WalletViewController>();
    StandardNavigationBar::install(*this, "店铺钱包", [weakSelf] {
        if (auto s = weakSelf.lock()) s->leftBarButtonPop();
    });
}

// --- the pager

int WalletViewController::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(tabTitles().size()); }

std::optional<double> WalletViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return view()->frame().width();
}

std::shared_ptr<ui::TableViewCell> WalletViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                               const ui::IndexPath& indexPath) {
    auto page = std::dynamic_pointer_cast<WalletTableViewCell>(table.dequeueReusableCell(kPageIdentifier, indexPath));
    if (!page) return ui::TableViewCell::create();
    page->contentView()->setTransform(ui::AffineTransform::rotation(std::numbers::pi / 2));
    page->setIndentifierIndex(indexPath.row);
    if (auto list = page->tableView()) list->reloadData();
    page->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    return page;
}

void WalletViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    if (&scrollView != tableView_.get()) return;
    if (auto row = tableView_->indexPathForRowAtPoint(tableView_->contentOffset()))
        slideBar_->setSelectedIndex(row->row);
}

void WalletViewController::showPage(int index) {
    if (tableView_) tableView_->scrollToRow({0, index}, ui::TableViewScrollPosition::top, false);
}

// --- requests

void WalletViewController::yuEMoneyRequest() {
    auto self = sharedAs<WalletViewController>();
    Tool::POST(Address::backend("api/ShopBalance"), nullptr, {{"token", Session::token.value()}},
               [self](const base::Json& answer) { self->balanceAnswered(answer); }, standardFailure());
}

// --- answers

void WalletViewController::balanceAnswered(const base::Json& answer) {
    auto reply = CustomError::check(answer, nullptr);
    if (reply.error || reply.loginExpired) return;
    auto model = ReplyMsg::model<WalletModel>(answer);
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
    if (auto navigation = navigationController()) navigation->pushViewController(TiXianViewController::create(), true);
}

void WalletViewController::chongZhiBtn() {
    if (auto navigation = navigationController())
        navigation->pushViewController(chongZhiViewController::create(), true);
}

void WalletViewController::leftBarButtonPop() { popNextWithType(kPopTransition, kPopSubtype, kPopDuration); }

void WalletViewController::tiXianjieMian() {
    showPage(kWithdrawalTab);
    if (slideBar_) slideBar_->setSelectedIndex(kWithdrawalTab);
}

void WalletViewController::didReceiveMemoryWarning() {
    PopAndPushViewController::didReceiveMemoryWarning();
    MemoryWarning::apply(*this, "钱包内存警告");
}
