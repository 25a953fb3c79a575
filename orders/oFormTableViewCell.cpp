/*
 * Runs one tab of the orders pager as a paged table. awakeFromNib builds a PagedList with hooks
 * that turn answer elements into rows, reload the table, clear the day filter and show the
 * expired-login alert. setIndentifierIndex then configures the table and starts a delayed load.
 * Each request sends the tab's state, the window and the day filter to one of two endpoints
 * through the list. Every order is one section of two rows, the order line and the goods block,
 * and the block's measured sizes are cached in its Row. Tapping an order pushes its detail, and
 * when the detail reports back, begin runs again.
 */
#include "orders/oFormTableViewCell.h"

#include "app/ReloginAlert.h"
#include "net/Address.h"
#include "net/Session.h"
#include "orders/DetailOrderViewController.h"
#include "orders/OrderState.h"
#include "platform/base/Format.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Transition.h"
#include "platform/ui/ViewController.h"

namespace {

constexpr const char* kCellIdentifier = "cell";
// Tab 0 covers every state; tabs 1 to 5 are one order state each.
constexpr int kAllTab = 0;

ui::Size screenSize() { return ui::Screen::main().size(); }

// Copies the order's fields into the Goods that OrderGoodsBlock measures and draws; the picture
// path comes from O_showing.
OrderGoodsBlock::Goods goodsOf(const OrderModel& order) {
    OrderGoodsBlock::Goods goods;
    goods.name = order.O_name;
    goods.stageInfo = order.O_stageInfo;
    goods.picture = order.O_showing;
    goods.price = order.O_shopprice;
    goods.count = order.O_buyCount;
    goods.coupon = order.O_couponmoney;
    return goods;
}

}  // namespace

std::shared_ptr<oFormTableViewCell> oFormTableViewCell::create() { return make<oFormTableViewCell>(); }

oFormTableViewCell::oFormTableViewCell() : RecordPage("ContentCell") {}

// --- set-up

void oFormTableViewCell::awakeFromNib() {
    RecordPage::awakeFromNib();
    PagedList<Row>::Hooks hooks;
    hooks.name = "订单列表";
    // New rows start without metrics; metricsFor fills them on first layout.
    hooks.makeRow = [](const base::Json& element) -> std::optional<Row> {
        if (auto order = OrderModel::fromJson(element)) return Row{*order, std::nullopt};
        return std::nullopt;
    };
    hooks.reloadData = [this] {
        if (auto table = tableView()) table->reloadData();
    };
    hooks.willApply = [this] { date_.clear(); };  // a day filter holds for one answer
    hooks.showExpiredLogin = [this](std::function<void()> reload) { showExpiredLogin(std::move(reload)); };
    // The list calls request with each window it needs, kWindowSize orders at a time.
    list_ = std::make_unique<PagedList<Row>>(
        kWindowSize, base::WeakCallback::bind(sharedAs<oFormTableViewCell>(), &oFormTableViewCell::request),
        std::move(hooks));

    if (auto table = tableView()) table->setBackgroundColor(ui::Color::rgb255(249, 249, 249));
}

// On screen, turned by the pager, the button sits at the lower right of the page.
ui::Rect oFormTableViewCell::topButtonFrame() const { return ui::Rect(80, screenSize().width - 70, 50, 50); }

void oFormTableViewCell::setDate(const std::string& date) {
    date_ = date;
    // Hidden at once, since the filtered answer may hold orders; numberOfSections decides again
    // once rows arrive.
    imgView()->setHidden(true);
}

void oFormTableViewCell::setIndentifierIndex(int index) {
    auto table = tableView();
    if (!table) return;
    // Zero insets and margins let the separators run the full width.
    table->setSeparatorInset({});
    table->setLayoutMargins({});
    indentifierIndex_ = index;
    // The table is configured before the load, which starts kBeginDelay later.
    list_->configure(*table);
    list_->beginAfter(kBeginDelay, sharedAs<oFormTableViewCell>());
}

// --- requests

void oFormTableViewCell::begin() { list_->begin(); }

void oFormTableViewCell::request(const PageWindow& window) {
    base::Json fields = base::Json::object();
    // Tab 0 sends no orderstate and goes to api/KXOrder; tabs 1 to 5 send their number to
    // api/KXOrderstateo.
    if (indentifierIndex_ != kAllTab) fields["orderstate"] = indentifierIndex_;
    fields["startIndex"] = window.startIndex;
    fields["endIndex"] = window.endIndex;
    fields["token"] = Session::token.value();
    fields["besttime"] = date_;
    std::string path = indentifierIndex_ == kAllTab ? "api/KXOrder" : "api/KXOrderstateo";
    list_->post(Address::backend(path), fields, window, sharedAs<oFormTableViewCell>());
}

// --- answers

void oFormTableViewCell::showExpiredLogin(std::function<void()> reload) {
    auto screen = controller();
    if (!screen) return;
    std::function<void()> restore;
    // Only the all-orders tab shrinks the screen's view, to the screen height less 74 with its top
    // at 0, e.g. 593 high on a 667-high screen; the restore puts the old frame back only if the
    // view still has the shrunk frame.
    if (indentifierIndex_ == kAllTab) {
        auto view = screen->view();
        const auto frame = view->frame();
        const ui::Rect shrunk(frame.x(), 0, frame.width(), screenSize().height - 74);
        view->setFrame(shrunk);
        // Left shrunk, the view's bottom band would pass every touch to what lies behind it.
        std::weak_ptr<ui::View> weakView = view;
        restore = [weakView, frame, shrunk] {
            auto v = weakView.lock();
            if (v && v->frame() == shrunk) v->setFrame(frame);
        };
    }
    // Other tabs pass an empty restore.
    ReloginAlert::show(screen->view(), std::move(reload), restore);
}

// --- actions

std::shared_ptr<ui::ViewController> oFormTableViewCell::controller() const {
    // Walks up the superviews and returns the first whose next responder is a view controller;
    // nullptr when no ancestor has one.
    for (auto v = superview(); v; v = v->superview()) {
        if (auto screen = std::dynamic_pointer_cast<ui::ViewController>(v->nextResponder())) return screen;
    }
    return nullptr;
}

void oFormTableViewCell::pushNextWithType(const std::string& type, const std::string& subtype,
                                          const std::shared_ptr<ui::ViewController>& viewController) {
    auto navigation = nav();
    if (!navigation) return;
    ui::Transition transition;
    transition.type = type;
    transition.subtype = subtype;
    // The transition goes on the navigation view's layer for 1 s, and the push itself is
    // unanimated, so only this transition is seen.
    transition.duration = 1.0;
    navigation->view()->layer().addTransition(transition);
    navigation->pushViewController(viewController, false);
}

// --- the list

int oFormTableViewCell::numberOfSections(ui::TableView&) {
    // The order count passes through showEmptyImageUnless, and its result is the section count.
    return showEmptyImageUnless(static_cast<int>(list_->rows().size()));
}

const OrderGoodsBlock::Metrics& oFormTableViewCell::metricsFor(Row& row) {
    // The first height or cell request for a row measures it; later reloads reuse the stored
    // sizes.
    if (!row.metrics) row.metrics = OrderGoodsBlock::measure(goodsOf(row.order));
    return *row.metrics;
}

std::optional<double> oFormTableViewCell::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
    // Row 0 is the 47-point order line; row 1 is the goods block, e.g. name 17 and stage 15 give
    // 17 + 15 + 61 = 93.
    if (indexPath.row == 0) return 47;
    auto* row = indexPath.section < 0 ? nullptr : list_->row(static_cast<size_t>(indexPath.section));
    // A section with no row behind it gets height 0.
    return row ? metricsFor(*row).rowHeight() : 0;
}

std::shared_ptr<ui::TableViewCell> oFormTableViewCell::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                            const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell(kCellIdentifier);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::subtitle, kCellIdentifier);
    // Every cell, reused or new, goes through clearRow before this row's views are added.
    clearRow(*cell);
    auto* row = indexPath.section < 0 ? nullptr : list_->row(static_cast<size_t>(indexPath.section));
    if (!row) return cell;
    if (indexPath.row == 0) {
        buildOrderLine(*cell, row->order);
    } else {
        // The built-in labels are blanked, because cells of both kinds share one identifier and a
        // reused one may still show an order line.
        cell->textLabel()->setText("");
        cell->detailTextLabel()->setText("");
        OrderGoodsBlock::build(*cell->contentView(), goodsOf(row->order), metricsFor(*row), OrderGoodsBlock::TotalStyle::list);
    }
    return cell;
}

void oFormTableViewCell::buildOrderLine(ui::TableViewCell& cell, const OrderModel& order) {
    auto size = screenSize();
    cell.textLabel()->setText(base::stringWithFormat("订单号: %@", order.O_osn.value_or("")));
    cell.textLabel()->setFont(ui::Font::systemFont(14));
    cell.detailTextLabel()->setText(base::stringWithFormat("下单时间: %@", order.O_creatTime.value_or("")));
    cell.detailTextLabel()->setTextColor(ui::Color::gray());
    // The state sits in the top right, 50 points wide and ending 10 from the edge, a twelfth of
    // the screen height tall.
    auto state = ui::Label::create(ui::Rect(size.width - 60, 0, 50, size.height / 12));
    state->setFont(ui::Font::systemFont(14));
    state->setTextColor(ui::Color::redColor());
    state->setTextAlignment(ui::TextAlignment::right);
    state->setText(OrderState::name(order.O_orderState));  // empty for a state we do not know
    cell.contentView()->addSubview(state);
}

void oFormTableViewCell::willDisplayCell(ui::TableView&, const std::shared_ptr<ui::TableViewCell>& cell,
                                         const ui::IndexPath&) {
    cell->setSeparatorInset({});
    cell->setLayoutMargins({});
    // Each cell grows from a tenth of its size to full over 1 s every time it comes on screen,
    // including when scrolled back into view.
    cell->layer().setTransform(ui::Transform3D::scale(0.1, 0.1, 1));
    std::weak_ptr<ui::TableViewCell> weakCell = cell;
    ui::View::animate(1.0, [weakCell] {
        if (auto c = weakCell.lock()) c->layer().setTransform(ui::Transform3D::identity());
    });
}

void oFormTableViewCell::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    auto& rows = list_->rows();
    // A section outside the rows opens nothing.
    if (indexPath.section < 0 || static_cast<size_t>(indexPath.section) >= rows.size()) return;
    auto detail = DetailOrderViewController::create();
    detail->setOId(rows[static_cast<size_t>(indexPath.section)].order.O_oid);
    // The bool the detail reports is ignored; any report makes the page call begin.
    detail->returnBool(base::WeakCallback::bind(sharedAs<oFormTableViewCell>(),
                                                [](oFormTableViewCell& page, bool) { page.begin(); }));
    // The detail is pushed with a ripple effect from the left over 1 s.
    pushNextWithType("rippleEffect", "fromLeft", detail);
}

void oFormTableViewCell::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // The threshold handed over is one screen height of scrolling.
    showTopButtonPast(scrollView, screenSize().height);
}
