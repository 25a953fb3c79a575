/*
 * Runs one page of wallet records on top of RecordPage, for the kind held in indentifierIndex_. A
 * PagedList drives paging: its send callback posts the kind's address with the window's indexes,
 * makeRow turns each element into a WalletModel, and reloadData redraws the table. Each row is
 * cleared and rebuilt by fillRow, which picks the amount and status by kind. setIndentifierIndex
 * must be called once the table exists, since it configures the list and starts it after a delay.
 * An expired login offers relogin, which starts the list again through begin.
 */
#include "wallet/WalletTableViewCell.h"
#include "app/MoneyText.h"
#include "app/Router.h"
#include "net/Address.h"
#include "net/Session.h"

#include "app/Theme.h"
#include "net/DicModel.h"
#include "platform/base/Log.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "wallet/WalletModel.h"

namespace {

ui::Size screenSize() { return ui::Screen::main().size(); }

// An index outside the table, negative or past its end, gives an empty text.
std::string textAt(const std::vector<std::string>& table, int index) {
    return index >= 0 && index < static_cast<int>(table.size()) ? table[static_cast<size_t>(index)] : std::string();
}

// Checked before the 1 is taken off: the back end's number may be INT_MIN.
std::string textNumbered(const std::vector<std::string>& table, int number) {
    // The back end counts from 1, and 0 or below gives an empty text. For example, swstate 3 gives
    // the third state.
    return number >= 1 ? textAt(table, number - 1) : std::string();
}

}  // namespace

std::shared_ptr<WalletTableViewCell> WalletTableViewCell::create() { return make<WalletTableViewCell>(); }

// The list lives as long as the page and calls back only while the page holds it.
WalletTableViewCell::WalletTableViewCell()
    : RecordPage("cell2"),
      list_(kWindowSize, [this](const PageWindow& window) { send(window); }, listHooks()) {}

PagedList<std::shared_ptr<WalletModel>>::Hooks WalletTableViewCell::listHooks() {
    PagedList<std::shared_ptr<WalletModel>>::Hooks hooks;
    hooks.name = "钱包记录";
    // An element WalletModel cannot read gives no row.
    hooks.makeRow = [](const base::Json& element) -> std::optional<std::shared_ptr<WalletModel>> {
        if (auto record = WalletModel::fromJson(element)) return record;
        return std::nullopt;
    };
    hooks.reloadData = [this] {
        if (auto list = tableView()) list->reloadData();
    };
    // The callback the list passes is not used; relogin restarts the list through begin instead.
    hooks.showExpiredLogin = [this](const std::function<void()>&) { showExpiredLogin(); };
    return hooks;
}

// --- tables

std::string WalletTableViewCell::kindText(int kind) {
    // Kinds counted from 1: service fee, reward, withdrawal, recharge. Single-kind pages pass
    // their page number here, so each page number must equal its kind's position counted from 1.
    static const std::vector<std::string> kinds{"平台服务费", "维系酬金", "提现", "充值"};
    return textNumbered(kinds, kind);
}

std::string WalletTableViewCell::withdrawalStateText(int swstate) {
    // Withdrawal states counted from 1: awaiting review, approved and awaiting payment, failed,
    // done.
    static const std::vector<std::string> states{"等待管理员审核", "审核通过等待打款", "审核失败", "完成"};
    return textNumbered(states, swstate);
}

std::string WalletTableViewCell::rechargeStateText(int srstate) {
    // Recharge states count from 0, unlike the others: 0 is awaiting payment and 1 is success.
    static const std::vector<std::string> states{"待支付", "成功"};
    return textAt(states, srstate);
}

std::string WalletTableViewCell::amountText(const std::optional<std::string>& amount) {
    // A missing amount is formatted as 0, and an amount MoneyText cannot format leaves the text
    // empty.
    auto money = MoneyText::twoDecimals(amount.value_or("0"));
    return money ? "¥" + *money + "元" : std::string();
}

// An unknown page gives an empty path.
std::string WalletTableViewCell::listAddress(int page) {
    switch (page) {
        case allRecords: return "api/KXShopAccountDetail";
        case serviceCharges: return "api/KXShopServiceCharge";
        case rewards: return "api/KXShopReward";
        case withdrawals: return "api/KXShopWithdraw";
        case recharges: return "api/KXShopRecharge";
        default: return {};
    }
}

// --- set-up

void WalletTableViewCell::awakeFromNib() {
    RecordPage::awakeFromNib();
    auto list = tableView();
    if (!list) return;
    list->setBackgroundColor(ui::Color::whiteColor());
    // Rows are plain cells whose labels fillRow adds on each use.
    list->registerCell(kRowIdentifier, [] { return ui::TableViewCell::create(); });
}

ui::Rect WalletTableViewCell::topButtonFrame() const { return ui::Rect(30, screenSize().width - 80, 50, 50); }

void WalletTableViewCell::setIndentifierIndex(int index) {
    // The kind is stored before the list starts, because send and fillRow read it.
    indentifierIndex_ = index;
    auto list = tableView();
    // Without a table, the list is neither configured nor started.
    if (!list) return;
    list_.configure(*list);
    list_.beginAfter(kBeginDelay, sharedAs<WalletTableViewCell>());
}

void WalletTableViewCell::begin() { list_.begin(); }

// --- requests

void WalletTableViewCell::request() { list_.refresh(); }

void WalletTableViewCell::send(const PageWindow& window) {
    base::Json fields{{"token", Session::token.value()},
                      {"startIndex", window.startIndex},
                      {"endIndex", window.endIndex}};
    // Only the all-records list sends an empty createtime field.
    if (indentifierIndex_ == allRecords) fields["createtime"] = "";
    list_.post(Address::backend(listAddress(indentifierIndex_)), fields, window, sharedAs<WalletTableViewCell>());
}

// --- answers

void WalletTableViewCell::showExpiredLogin() {
    auto self = sharedAs<WalletTableViewCell>();
    // The page is the alert's delegate, with cancel first and the relogin button second.
    ui::AlertView::create("提示", "主人,登录失效了请重新登录", std::weak_ptr<ui::AlertViewDelegate>(self), "取消",
                          {"去登录"})
        ->show();
}

// --- actions

void WalletTableViewCell::alertView(ui::AlertView&, int buttonIndex) {
    // Index 1 is the relogin button, and any other index does nothing.
    if (buttonIndex != 1) return;
    // After relogin, begin runs again only if the page still exists.
    Router::shared().modalRelogin(
        base::WeakCallback::bind(sharedAs<WalletTableViewCell>(), &WalletTableViewCell::begin));
}

// --- the list

int WalletTableViewCell::numberOfRowsInSection(ui::TableView&, int) {
    return showEmptyImageUnless(static_cast<int>(list_.rows().size()));
}

std::optional<double> WalletTableViewCell::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return screenSize().height / 10;
}

// Near-zero header and footer heights hide the section gaps.
std::optional<double> WalletTableViewCell::heightForHeader(ui::TableView&, int) { return 0.1; }
std::optional<double> WalletTableViewCell::heightForFooter(ui::TableView&, int) { return 0.1; }

void WalletTableViewCell::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
}

std::shared_ptr<ui::TableViewCell> WalletTableViewCell::cellForRowAtIndexPath(ui::TableView& table,
                                                                              const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCell(kRowIdentifier, indexPath);
    if (!cell) cell = ui::TableViewCell::create();
    // fillRow adds new labels each time, so a reused cell's old labels are cleared first.
    clearRow(*cell);
    const auto& rows = list_.rows();
    // A null record or a row past the list leaves the cell empty.
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(rows.size()) && rows[indexPath.row])
        fillRow(*cell, *rows[static_cast<size_t>(indexPath.row)]);
    return cell;
}

void WalletTableViewCell::fillRow(ui::TableViewCell& cell, const WalletModel& record) const {
    const auto size = screenSize();
    const double w = size.width, h = size.height;
    std::optional<std::string> amount;
    std::string status;
    switch (indentifierIndex_) {
        // Each kind reads its own amount key. All records use the current money, and rewards use
        // the back end's "sroney" spelling.
        case allRecords: amount = record.W_currentmoney, status = record.W_remark.value_or(""); break;
        case serviceCharges: amount = record.W_sscmoney, status = "完成"; break;
        case rewards: amount = record.W_sroney, status = record.W_remark.value_or(""); break;
        case withdrawals: amount = record.W_swmoney, status = withdrawalStateText(record.W_swstate); break;
        case recharges: amount = record.W_truemoney, status = rechargeStateText(record.W_srstate); break;
        default: break;
    }
    auto content = cell.contentView();

    auto type = ui::Label::create(ui::Rect(15, 10, 200, h / 20));
    type->setTag(10);
    type->setFont(ui::Font::systemFont(14));
    // On the all-records page the record's own sadtype names the kind; other pages name their own
    // kind.
    type->setText(kindText(indentifierIndex_ == allRecords ? record.W_sadtype : indentifierIndex_));
    content->addSubview(type);

    auto time = ui::Label::create(ui::Rect(15, h / 20, 150, h / 20));
    time->setFont(ui::Font::systemFont(12));
    time->setTextColor(ui::Color::gray());
    time->setText(record.W_createtime.value_or(""));
    content->addSubview(time);

    std::string money = amountText(amount);
    double moneyWidth = 0;
    // The money label is as wide as its measured text plus 10 and ends at the right edge: text 60
    // wide on a 375 screen gives x 305 and width 70.
    DicModel::NSString(money, 14, [&](double width, double) { moneyWidth = width; });
    auto moneyLab = ui::Label::create(ui::Rect(w - moneyWidth - 10, 10, moneyWidth + 10, h / 20));
    moneyLab->setFont(ui::Font::systemFont(14));
    moneyLab->setText(money);
    content->addSubview(moneyLab);

    double statusWidth = 0;
    DicModel::NSString(status, 12, [&](double width, double) { statusWidth = width; });
    // The status sits under the money, inset 10 from the right edge and exactly as wide as its
    // text.
    auto state = ui::Label::create(ui::Rect(w - statusWidth - 10, h / 20, statusWidth, h / 20));
    state->setFont(ui::Font::systemFont(12));
    state->setTextColor(Theme::accentColor());
    state->setTextAlignment(ui::TextAlignment::center);
    state->setText(status);
    content->addSubview(state);
}

void WalletTableViewCell::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (&scrollView != tableView().get()) return;
    double y = scrollView.contentOffset().y;
    base::Log::format("scrollView.contentOffset.y---%f", y);
    // The top button's threshold is the screen height less 50, so 617 on a 667-high screen.
    const double past = screenSize().height - 50;
    base::Log::write(y > past ? "不隐藏" : "隐藏");
    showTopButtonPast(scrollView, past);
}
