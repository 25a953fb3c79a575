#pragma once
#include "app/PopAndPushViewController.h"
#include "orders/BRUDatePickerViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class SlidingTabBar;
class TableView;
class TableViewCell;
}  // namespace ui
class BRUDatePickerView;
class SidewaysPager;

// 订单管理: a sliding tab bar over a pager of six order pages ("全部" and the five states).
// The pager is a list turned a quarter turn, so its rows run left to right; the bar and the
// pager follow each other. The bar's grid button opens a date view; the picked day goes to
// the next page the pager configures, which is the page on screen.
class oFromTableViewController : public PopAndPushViewController, public BRUDatePickerViewDelegate {
public:
    static constexpr const char* kTitle = "订单管理";
    static constexpr const char* kPageIdentifier = "ContentCell";

    static std::shared_ptr<oFromTableViewController> create();
    std::string className() const override { return "oFromTableViewController"; }

    static const std::vector<std::string>& tabTitles();

    std::shared_ptr<ui::SlidingTabBar> slideBar() const;
    std::shared_ptr<ui::TableView> tableView() const;
    const std::shared_ptr<BRUDatePickerView>& pikerView() const { return pikerView_; }
    const std::string& date() const { return date_; }
    bool isSetDate() const { return setDate_; }

    // --- ui::ViewController
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didReceiveMemoryWarning() override;

    // --- actions
    void leftBarButtonPop();
    void RightBarButton();
    void setupDateView(int type);

    // --- BRUDatePickerViewDelegate
    void getSelectDate(const std::string& day, int type) override;

private:
    void setUpNav();
    void setupPager();
    void configurePage(ui::TableViewCell& cell, int index);

    std::shared_ptr<SidewaysPager> pager_;
    std::shared_ptr<BRUDatePickerView> pikerView_;
    std::string date_;
    bool setDate_ = false;
};
