/*
 * Declares the member-statistics screen: the controller is both data source and delegate of its
 * table, keeps the table weakly and the parsed DownModel strongly, and exposes getRequest, which
 * the relogin alert also calls.
 */
#pragma once
#include "app/PopAndPushViewController.h"
#include "platform/base/Json.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shop/DownModel.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class TableView;
}

// "会员统计": the members the shop brought today, this week, this month and in all, fetched
// once each time the view loads. Until the first answer the values stay empty.
class DownLoadViewController : public PopAndPushViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "cell";
    // The last of the four sections, the one whose value is shown as a labelled total.
    static constexpr int kTotalSection = 3;

    static std::shared_ptr<DownLoadViewController> create();
    std::string className() const override { return "DownLoadViewController"; }

    std::shared_ptr<ui::TableView> tableView() const { return tableView_.lock(); }
    const std::vector<std::string>& rowArray();
    const std::vector<std::string>& imgArray();
    // Null until the first good answer.
    const std::shared_ptr<DownModel>& model() const { return model_; }

    // --- ui::ViewController
    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;

    // --- ui::TableViewDataSource / ui::TableViewDelegate
    int numberOfSections(ui::TableView&) override;
    // Each section has exactly one row, the section index picking title, icon and count.
    int numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    // A 10-point gap above each section and a 0.01-point footer below it.
    std::optional<double> heightForHeader(ui::TableView&, int) override { return 10; }
    std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.01; }

    void getRequest();
    void leftBarButtonPop();

private:
    void setUpNav();
    void statisticsAnswered(const base::Json& answer);
    std::string countFor(int section) const;

    // Weak: the view keeps the table alive.
    std::weak_ptr<ui::TableView> tableView_;
    std::vector<std::string> rowArray_;
    std::vector<std::string> imgArray_;
    std::shared_ptr<DownModel> model_;
};
