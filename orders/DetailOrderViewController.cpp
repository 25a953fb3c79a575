/*
 * Shows one order and drives its two requests. viewDidLoad sends the detail request before it
 * builds the table, so every table callback and buildOrderLine must cope with detailModel_ still
 * being null; detailAnswered stores the record, reloads the table and rebuilds the action button.
 * The accept path runs from the button to the confirmation alert, then sendAccept, then
 * acceptAnswered, which sets isPop_ and fetches the detail again. detailPop identifies the opener
 * by checking the push setting, isPop_ and isErWeiMa_ in that order, and close chooses between
 * dismiss and pop from the navigation stack. heightForRow measures the goods block into metrics_,
 * which cellForRowAtIndexPath then reuses.
 */
#include "orders/DetailOrderViewController.h"

#include "app/AnswerScreen.h"
#include "app/MemoryWarning.h"
#include "app/ReloginAlert.h"
#include "app/StandardNavigationBar.h"
#include "net/Address.h"
#include "net/CustomError.h"
#include "net/Overlay.h"
#include "net/ReplyMsg.h"
#include "net/Session.h"
#include "net/StandardFailure.h"
#include "net/Tool.h"
#include "orders/CoreMediaFuncManagerVC.h"
#include "orders/OrderState.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/base/Str.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <utility>

namespace {

constexpr const char* kCellIdentifier = "cell";
constexpr const char* kRipple = "rippleEffect";
constexpr const char* kFromLeft = "fromLeft";
constexpr double kRippleDuration = 1.0;
constexpr int kConfirmIndex = 1;

ui::Size screenSize() { return ui::Screen::main().size(); }

// "联系人: %@" and the like: the value's first occurrence in gray.
ui::AttributedString grayValue(const std::string& format, const std::optional<std::string>& value) {
    std::string shown = value.value_or("");  // before a record: nothing after the colon
    std::string text = base::stringWithFormat(format, shown);
    ui::AttributedString attributed(text);
    // An empty value is not searched for, since find would match at 0 and gray the start of the
    // label.
    size_t at = shown.empty() ? std::string::npos : text.find(shown);
    // The range is counted in UTF-16 units: for "联系人: %@" with "Li", the prefix is 11 UTF-8 bytes
    // but 5 units, so gray covers units 5 and 6.
    if (at != std::string::npos)
        attributed.addColor(ui::Color::gray(), base::Str::utf16Length(std::string_view(text).substr(0, at)),
                            base::Str::utf16Length(shown));
    return attributed;
}

}  // namespace

std::shared_ptr<DetailOrderViewController> DetailOrderViewController::create() {
    auto screen = std::make_shared<DetailOrderViewController>();
    // Laid out under the bar, like the phone's default: the frames count from the screen's top.
    screen->setEdgesForExtendedLayout(ui::rectEdgeAll);
    screen->setAutomaticallyAdjustsScrollViewInsets(false);
    return screen;
}

// --- set-up

void DetailOrderViewController::viewDidLoad() {
    PopAndPushViewController::viewDidLoad();
    // Goes out before the table exists, which is why detailAnswered checks tableView_.
    getRequest();
    setUpNav();

    auto size = screenSize();
    setAutomaticallyAdjustsScrollViewInsets(false);
    // Starts 64 points down, below the bar, because the layout extends under the bar and insets
    // are not adjusted.
    tableView_ = ui::TableView::create(ui::Rect(0, 64, size.width, size.height - 64), ui::TableViewStyle::grouped);
    auto self = sharedAs<DetailOrderViewController>();
    // The screen is the table's data source and delegate only through weak pointers.
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    tableView_->setSeparatorInset(ui::EdgeInsets{0, 0, 0, 15});
    view()->addSubview(tableView_);
    tableView_->reloadData();

    if (isErWeiMa_) {
        // Runs even when the screen has gone in the meantime: the scan did succeed.
        base::DispatchQueue::main().asyncAfter(1.0, [self] { self->erWeiMaClick(); });
    }
}

void DetailOrderViewController::setUpNav() {
    std::weak_ptr<DetailOrderViewController> weakSelf = sharedAs<DetailOrderViewController>();
    StandardNavigationBar::install(*this, kTitle, [weakSelf] {
        if (auto s = weakSelf.lock()) s->detailPop();
    });
}

void DetailOrderViewController::didReceiveMemoryWarning() {
    PopAndPushViewController::didReceiveMemoryWarning();
    MemoryWarning::apply(*this, "订单详情内存警告");
}

// --- requests

std::optional<std::pair<std::string, std::string>> DetailOrderViewController::requestKeys(const char* what) const {
    auto token = Session::token.optionalValue();
    // The order id is checked before the token, so a screen missing both logs only the missing id.
    if (!oId_ || oId_->empty()) {
        base::Log::format("%@: 没有订单号,不发请求", what);
        return std::nullopt;
    }
    if (!token || token->empty()) {
        base::Log::format("%@: 没有登录令牌,不发请求", what);
        return std::nullopt;
    }
    return std::make_pair(*oId_, *token);
}

void DetailOrderViewController::getRequest() {
    auto keys = requestKeys("订单详情");
    if (!keys) return;
    auto self = sharedAs<DetailOrderViewController>();
    base::Json fields = {{"oid", keys->first}, {"token", keys->second}};
    // The strong capture keeps the screen until Tool runs a block, so an answer that arrives after
    // the back action still updates it.
    Tool::POST(Address::backend("api/OrderId"), view(), fields,
               [self](const base::Json& answer) { self->detailAnswered(answer); }, standardFailure());
}

void DetailOrderViewController::sendAccept() {
    auto keys = requestKeys("接单");
    if (!keys) return;
    auto self = sharedAs<DetailOrderViewController>();
    base::Json fields = {
        {"oid", keys->first}, {"token", keys->second}, {"ostate", "2"}, {"qrcode", ""}, {"os", "shop"}};
    Tool::POST(Address::backend("api/UpdateOrder"), view(), fields,
               [self](const base::Json& answer) { self->acceptAnswered(answer); }, standardFailure());
}

// --- answers

void DetailOrderViewController::detailAnswered(const base::Json& answer) {
    auto reply = CustomError::check(answer, nullptr);
    // An expired login hides the table on a white view, and the relogin alert retries the detail
    // request through a weak pointer, only while the screen is still alive.
    if (reply.loginExpired) {
        if (tableView_) tableView_->setHidden(true);
        view()->setBackgroundColor(ui::Color::whiteColor());
        std::weak_ptr<DetailOrderViewController> weakSelf = sharedAs<DetailOrderViewController>();
        ReloginAlert::show(view(), [weakSelf] {
            if (auto s = weakSelf.lock()) s->getRequest();
        });
        return;
    }
    // Other errors leave the screen as it was, including any earlier record.
    if (reply.error) return;

    auto details = ReplyMsg::models<DetainModel>(answer);
    // An answer with no records keeps the earlier record.
    if (!details.empty()) detailModel_ = details.back();  // the last one stays
    // From this point on, buildOrderLine shows the state name.
    identifier_ = true;
    stateArray_ = OrderState::names();
    if (tableView_) {
        tableView_->reloadData();
        // Rebuilt after each detail so that the button's title and action follow the latest state.
        relationBtn();
        tableView_->setHidden(false);
    }
}

void DetailOrderViewController::acceptAnswered(const base::Json& answer) {
    auto shownIn = AnswerScreen::viewOf(sharedAs<DetailOrderViewController>());
    // Stops on any answer goodAnswer rejects; isPop_ then stays false, so the back action calls no
    // refresh block.
    if (!ReloginAlert::goodAnswer(answer, shownIn, shownIn)) return;
    isPop_ = true;
    showSuccess("接单成功");
    // Left while the accept was out: the opener's list shows the new state now, not at a back
    // that has already happened.
    if (left_) {
        // exchange empties the block before calling it, so it runs once.
        if (auto block = std::exchange(returnBoolBlock_, nullptr)) block(true);
        return;
    }
    // The state label stays blank until the fresh detail names the new state.
    if (endLab_) endLab_->setText("");
    getRequest();
}

// --- the action button

void DetailOrderViewController::relationBtn() {
    // The tag finds the previous button, so repeated details do not stack buttons.
    if (auto old = tableView_->viewWithTag(kActionButtonTag)) old->removeFromSuperview();
    auto size = screenSize();
    // Placed on the table rather than in a cell: on a 375x667 screen the frame starts at x 271.25,
    // y 397.5 and measures 93.75 by about 44.5.
    auto button = ui::Button::create(ui::Rect(0.75 * size.width - 10, size.height / 2 + 64, size.width / 4,
                                              size.height / 15),
                                     ui::ButtonType::custom);
    button->setTag(kActionButtonTag);
    button->setBackgroundImage(ui::Image::named("btn_02_middle"));
    button->setTintColor(ui::Color::whiteColor());
    // With no record yet, the order counts as not waiting, so the button places a call.
    bool waiting = detailModel_ && detailModel_->D_orderstate == OrderState::kWaiting;
    button->setTitle(std::string(waiting ? kAcceptTitle : kCallTitle));
    std::weak_ptr<DetailOrderViewController> weakSelf = sharedAs<DetailOrderViewController>();
    // waiting is fixed when the button is built, so a later state change needs relationBtn to run
    // again.
    button->addTarget(weakSelf, [weakSelf, waiting](ui::Control&) {
        auto s = weakSelf.lock();
        if (!s) return;
        if (waiting)
            s->changeBtnStae();
        else
            s->relationBtnClick();
    }, ui::ControlEvent::touchUpInside);
    tableView_->addSubview(button);
}

// --- actions

void DetailOrderViewController::changeBtnStae() {
    // Button 0 is "不接" and button 1 is the accept, which is the index kConfirmIndex selects.
    auto alert = ui::AlertView::create(kAcceptTitle, "主人,您要接单嘛?",
                                       std::weak_ptr<ui::AlertViewDelegate>(sharedAs<DetailOrderViewController>()),
                                       "不接", {kAcceptTitle});
    alert->show();
}

void DetailOrderViewController::alertView(ui::AlertView& alertView, int buttonIndex) {
    (void)alertView;
    if (buttonIndex == kConfirmIndex) sendAccept();
}

void DetailOrderViewController::relationBtnClick() {
    // Without a record the number is empty, so call fails into the empty block.
    CoreMediaFuncManagerVC::call(detailModel_ ? detailModel_->D_mobile : std::nullopt, shared(), [] {});
}

void DetailOrderViewController::erWeiMaClick() { showSuccess("验证成功"); }

void DetailOrderViewController::detailPop() {
    auto self = sharedAs<DetailOrderViewController>();  // popping or dismissing may release this screen
    // Set first so that an accept answered after this point calls the refresh block itself.
    left_ = true;
    // Checked first, so a screen opened from a notification takes this branch, and the setting is
    // cleared so that a later screen is not mistaken for one.
    if (Session::push.value() == "push") {
        Session::push.set("");
        close();
        base::Log::write("推送");
        return;
    }
    if (isPop_) {
        close();
        // After an accept on this screen, the opener's refresh block runs with true once the close
        // has started.
        if (returnBoolBlock_) returnBoolBlock_(true);
        base::Log::write("返回, 刷新");
        return;
    }
    if (isErWeiMa_) {
        // A screen opened from a scan is dismissed without the stack check that close makes.
        dismissViewController(true);
        base::Log::write("从二维码返回");
        return;
    }
    // Under a second detail from a notification, the first finds "push" already reset by
    // the second's back; presented, it still has to be dismissed.
    close();
    base::Log::write("返回");
}

bool DetailOrderViewController::isPresentedRoot() const {
    auto nav = navigationController();
    // True only for the single controller of a navigation that was itself presented.
    return nav && nav->viewControllers().size() == 1 && nav->presentingViewController();
}

// The pop runs a one-second ripple from the left.
void DetailOrderViewController::close() {
    // The root of a presented navigation cannot be popped, and a pushed screen cannot be
    // dismissed: either would leave the merchant stuck on this screen.
    if (isPresentedRoot())
        dismissViewController(true);
    else
        popNextWithType(kRipple, kFromLeft, kRippleDuration);
}

// --- the table

int DetailOrderViewController::numberOfRowsInSection(ui::TableView&, int section) {
    // Section 0 holds the order line and the goods block.
    if (section == 0) return 2;
    bool waiting = detailModel_ && detailModel_->D_orderstate == OrderState::kWaiting;
    // A waiting order shows only the contact row, while any other state, or no record yet, adds
    // the phone row.
    return waiting ? 1 : 2;
}

std::optional<double> DetailOrderViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
    auto size = screenSize();
    if (indexPath.section == 0) {
        if (indexPath.row == 0) return 47;
        // Measures here and keeps metrics_ for cellForRowAtIndexPath, which builds the block with
        // the same numbers.
        metrics_ = OrderGoodsBlock::measure(goods());
        return metrics_.rowHeight();
    }
    // The phone row has no height until there is a record.
    if (indexPath.row == 1 && !detailModel_) return 0;
    // About 47.6 points on a 667-point screen.
    return size.height / 14;
}

std::optional<double> DetailOrderViewController::heightForHeader(ui::TableView&, int section) {
    // On a 667-point screen the customer header is 26.68 points tall.
    return section == 0 ? 1 : screenSize().height / 25;
}

std::optional<double> DetailOrderViewController::heightForFooter(ui::TableView&, int section) {
    return section == 0 ? 0.1 : 1;
}

std::shared_ptr<ui::View> DetailOrderViewController::viewForHeader(ui::TableView&, int section) {
    auto label = ui::Label::create();
    // Section 0's header is an empty, unstyled label.
    if (section == 1) {
        label->setText("   客户信息");
        label->setFont(ui::Font::systemFont(14));
    }
    return label;
}

std::shared_ptr<ui::TableViewCell> DetailOrderViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                   const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell(kCellIdentifier);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::subtitle, kCellIdentifier);
    // A reused cell still holds the last state label or goods block, so every content subview is
    // removed before the new build.
    auto content = cell->contentView();
    while (!content->subviews().empty()) content->subviews().back()->removeFromSuperview();
    cell->textLabel()->setText("");
    // Attributed text is cleared too, since customer rows set it while the order line sets plain
    // text.
    cell->textLabel()->setAttributedText(std::nullopt);
    cell->detailTextLabel()->setText("");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);

    if (indexPath.section == 0 && indexPath.row == 0) {
        buildOrderLine(*cell);
    } else if (indexPath.section == 0) {
        // The height computation has measured this order's texts just before.
        OrderGoodsBlock::build(*content, goods(), metrics_, OrderGoodsBlock::TotalStyle::detail);
    } else {
        buildCustomerRow(*cell, indexPath.row);
    }
    return cell;
}

void DetailOrderViewController::buildOrderLine(ui::TableViewCell& cell) {
    auto size = screenSize();
    // A shared default-constructed model lets the same formatting run before a record arrives.
    static const DetainModel empty;
    const DetainModel& order = detailModel_ ? *detailModel_ : empty;
    // Before a record, or a record without them: nothing after the colon, never "(null)".
    cell.textLabel()->setText(base::stringWithFormat("订单号: %@", order.D_osn.value_or("")));
    cell.textLabel()->setFont(ui::Font::systemFont(14));
    cell.detailTextLabel()->setText(base::stringWithFormat("下单时间: %@", order.D_createtime.value_or("")));
    // A tenth of the width cannot hold a three-character name: the label reaches to the edge.
    const double x = 0.9 * size.width - 30;
    // A new label is created on every build, and endLab_ points to the latest one, which
    // acceptAnswered clears.
    endLab_ = ui::Label::create(ui::Rect(x, 0, size.width - x - 5, size.height / 15));
    endLab_->setFont(ui::Font::systemFont(14));
    endLab_->setTextColor(ui::Color::redColor());
    // A state the app does not know shows no name.
    if (identifier_) endLab_->setText(OrderState::name(order.D_orderstate));
    cell.contentView()->addSubview(endLab_);
}

void DetailOrderViewController::buildCustomerRow(ui::TableViewCell& cell, int row) {
    static const DetainModel empty;
    const DetainModel& order = detailModel_ ? *detailModel_ : empty;
    cell.textLabel()->setFont(ui::Font::systemFont(14));
    if (row == 0)
        cell.textLabel()->setAttributedText(grayValue("联系人: %@", order.D_consignee));
    else
        cell.textLabel()->setAttributedText(grayValue("联系电话: %@", order.D_mobile));
}

OrderGoodsBlock::Goods DetailOrderViewController::goods() const {
    OrderGoodsBlock::Goods goods;
    // Without a record, the goods block is measured and built from an empty Goods.
    if (!detailModel_) return goods;
    goods.name = detailModel_->D_name;
    goods.stageInfo = detailModel_->D_stageInfo;
    goods.picture = detailModel_->D_showimg;
    goods.price = detailModel_->D_shopprice;
    goods.count = detailModel_->D_buycount;
    goods.coupon = detailModel_->D_couponmoney;
    return goods;
}
