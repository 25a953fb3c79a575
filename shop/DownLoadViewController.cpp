/*
 * Shows the shop's member counts in a grouped table of four one-row sections. viewDidLoad builds
 * the table and navigation bar and sends one statistics request. A good answer replaces the model
 * and reloads the table, an expired login offers to send the request again, and other failures
 * leave the last counts in place. Each cell takes its title and icon from the lazy lists and its
 * value from countFor.
 */
#include "shop/DownLoadViewController.h"

#include "app/AttributString.h"
#include "app/MemoryWarning.h"
#include "app/ReloginAlert.h"
#include "app/StandardNavigationBar.h"
#include "app/UIColorHexString.h"
#include "net/Address.h"
#include "net/CustomError.h"
#include "net/ReplyMsg.h"
#include "net/Session.h"
#include "net/Tool.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

std::shared_ptr<DownLoadViewController> DownLoadViewController::create() {
    return std::make_shared<DownLoadViewController>();
}

const std::vector<std::string>& DownLoadViewController::rowArray() {
    // The fourth title is empty: the total row carries its own 总数: prefix instead.
    if (rowArray_.empty()) rowArray_ = {"今日新增会员", "本周新增会员", "本月新增会员", ""};
    return rowArray_;
}

const std::vector<std::string>& DownLoadViewController::imgArray() {
    // An empty icon name sets no image, as for the total row.
    if (imgArray_.empty()) imgArray_ = {"today", "week", "month", ""};
    return imgArray_;
}

// --- set-up

void DownLoadViewController::viewDidLoad() {
    PopAndPushViewController::viewDidLoad();
    auto table = ui::TableView::create(view()->bounds(), ui::TableViewStyle::grouped);
    auto self = sharedAs<DownLoadViewController>();
    table->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    table->setAutoresizingMask(ui::autoresizingFlexibleWidth | ui::autoresizingFlexibleHeight);
    table->setBounces(false);
    table->setBackgroundColor(UIColorHexString::colorwithHexString("f8f8f8"));
    view()->addSubview(table);
    // Kept weakly: the view owns the table, and the answer handler reloads it only while it lives.
    tableView_ = table;
    setUpNav();
    // Sent on every load, after the table exists.
    getRequest();
}

void DownLoadViewController::setUpNav() {
    StandardNavigationBar::install(
        *this, "会员统计",
        base::WeakCallback::bind(sharedAs<DownLoadViewController>(), &DownLoadViewController::leftBarButtonPop));
}

void DownLoadViewController::didReceiveMemoryWarning() {
    PopAndPushViewController::didReceiveMemoryWarning();
    MemoryWarning::apply(*this, "下载内存警告");
}

// --- requests

void DownLoadViewController::getRequest() {
    auto self = sharedAs<DownLoadViewController>();
    base::Json fields = {{"token", Session::token.value()}};
    // A transport failure shows nothing more than the request layer does itself.
    Tool::POST(Address::backend("api/KXShopSpreadUsersStatistics"), viewIfLoaded(), fields,
               [self](const base::Json& answer) { self->statisticsAnswered(answer); }, [](const AppError&) {});
}

// --- answers

void DownLoadViewController::statisticsAnswered(const base::Json& answer) {
    auto reply = CustomError::check(answer, nullptr);
    if (reply.loginExpired) {
        // An expired login shows the relogin alert, whose action runs getRequest again, bound
        // weakly to this controller.
        ReloginAlert::show(viewIfLoaded(), base::WeakCallback::bind(sharedAs<DownLoadViewController>(),
                                                                    &DownLoadViewController::getRequest));
        return;
    }
    // An error, or an answer without a parsable model, keeps the previous model and leaves the
    // table as it was.
    if (reply.error) return;
    auto model = ReplyMsg::model<DownModel>(answer);
    if (!model) return;
    model_ = std::move(model);
    if (auto table = tableView()) table->reloadData();
}

// --- the rows

int DownLoadViewController::numberOfSections(ui::TableView&) { return static_cast<int>(rowArray().size()); }

// Maps section 0 to the day count, 1 to week, 2 to month and any other to the total; a missing
// count, or no model yet, gives an empty string.
std::string DownLoadViewController::countFor(int section) const {
    if (!model_) return {};
    switch (section) {
        case 0: return model_->D_dayCount.value_or("");
        case 1: return model_->D_weekCount.value_or("");
        case 2: return model_->D_monthCount.value_or("");
        default: return model_->D_allCount.value_or("");
    }
}

std::shared_ptr<ui::TableViewCell> DownLoadViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                const ui::IndexPath& indexPath) {
    // Reuses a cell when the table has one, else makes a value1 cell whose detail label holds the
    // count.
    auto cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::value1, kCellIdentifier);
    const int section = indexPath.section;
    const auto& titles = rowArray();
    const auto& icons = imgArray();
    // A section outside the title list gets no title and no icon rather than an out-of-range read.
    const bool known = section >= 0 && section < static_cast<int>(titles.size());
    const std::string icon = known ? icons[section] : std::string();
    cell->imageView()->setImage(icon.empty() ? nullptr : ui::Image::named(icon));
    cell->textLabel()->setText(known ? titles[section] : std::string());
    cell->textLabel()->setFont(ui::Font::systemFont(14));
    auto value = cell->detailTextLabel();
    value->setFont(ui::Font::systemFont(14));
    value->setTextColor(ui::Color::redColor());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    const std::string count = countFor(section);
    // Sections 0 to 2, and the total before any answer, show the bare count in red.
    if (section != kTotalSection || !model_) {
        value->setText(count);
        return cell;
    }
    // The total row's label turns black and takes one attributed text built by AttributString from
    // the 总数: prefix, the count, size 14 and red.
    value->setTextColor(ui::Color::black());
    AttributString::NSString("总数: ", count, 14, ui::Color::redColor(),
                             [&value](ui::AttributedString& text) { value->setAttributedText(text); });
    return cell;
}

// --- actions

void DownLoadViewController::leftBarButtonPop() { popNextWithType("cube", "fromLeft", 0.5); }
