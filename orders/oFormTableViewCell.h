#pragma once
#include "app/PagedList.h"
#include "app/RecordPage.h"
#include "net/OrderModel.h"
#include "orders/OrderGoodsBlock.h"
#include "platform/base/Json.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

// One page of the order management pager: the orders of one tab ("全部" or one state) in
// windows of 20, one two-row section per order, pull-to-refresh and load-more, an image for
// the empty list, a button back to the top; a tapped order opens its detail.
//
// The screen configures a page each time the pager shows it: setDate, then
// setIndentifierIndex (which starts over and loads 0.3 s later), then setNav. A day filter
// applies to the first answer only. An answer of an earlier configuration is dropped.
class oFormTableViewCell : public RecordPage {
public:
    static constexpr const char* kNibName = "oFormTableViewCell";
    static constexpr int kWindowSize = 20;
    static constexpr double kBeginDelay = 0.3;

    // An order and, once its row has been laid out, its measured texts: a long list is not
    // measured again on every reload.
    struct Row {
        OrderModel order;
        std::optional<OrderGoodsBlock::Metrics> metrics;
    };

    // The page with its table wired and awakeFromNib called.
    static std::shared_ptr<oFormTableViewCell> create();
    oFormTableViewCell();
    std::string className() const override { return "oFormTableViewCell"; }

    std::shared_ptr<ui::NavigationController> nav() const { return nav_.lock(); }
    void setNav(std::weak_ptr<ui::NavigationController> nav) { nav_ = std::move(nav); }
    const std::string& date() const { return date_; }
    // The day filter "yyyy-MM-dd" for the next answer, or "" for all days; hides the empty image.
    void setDate(const std::string& date);
    int indentifierIndex() const { return indentifierIndex_; }
    // Starts over for tab `index` (0 all orders, 1 to 5 one state) and loads 0.3 s later.
    void setIndentifierIndex(int index);
    const std::vector<Row>& rowArray() const { return list_->rows(); }
    const PagedList<Row>& list() const { return *list_; }
    PagedList<Row>& list() { return *list_; }

    void awakeFromNib() override;

    // --- requests and answers
    void begin();
    void request(const PageWindow& window);

    // --- actions
    std::shared_ptr<ui::ViewController> controller() const;
    void pushNextWithType(const std::string& type, const std::string& subtype,
                          const std::shared_ptr<ui::ViewController>& viewController);

    // --- ui::TableViewDataSource / ui::TableViewDelegate
    int numberOfSections(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int) override { return 2; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                            const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeader(ui::TableView&, int) override { return 10; }
    std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.01; }
    void willDisplayCell(ui::TableView&, const std::shared_ptr<ui::TableViewCell>& cell,
                         const ui::IndexPath&) override;
    void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

protected:
    ui::Rect topButtonFrame() const override;

private:
    void showExpiredLogin(std::function<void()> reload);
    const OrderGoodsBlock::Metrics& metricsFor(Row& row);
    void buildOrderLine(ui::TableViewCell& cell, const OrderModel& order);

    std::weak_ptr<ui::NavigationController> nav_;
    std::string date_;
    int indentifierIndex_ = 0;
    std::unique_ptr<PagedList<Row>> list_;
};
