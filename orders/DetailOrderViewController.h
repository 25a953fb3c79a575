#pragma once
#include "app/PopAndPushViewController.h"
#include "orders/DetainModel.h"
#include "orders/OrderGoodsBlock.h"
#include "platform/base/Json.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Label;
class TableView;
}  // namespace ui

// One customer order: number, time and state, the goods block, the customer, and one action
// button: "接单" (after a confirmation) for an order that waits, "联系客户" for any other.
//
// Three openers: an order page pushes it with a refresh block (returnBool); the scan presents
// it as the root of a new navigation controller (setIsErWeiMa); a notification presents it the
// same way with the "push" setting set. The back action undoes whichever of them it was.
class DetailOrderViewController : public PopAndPushViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::AlertViewDelegate {
public:
    static constexpr const char* kTitle = "订单详情";
    static constexpr int kActionButtonTag = 1000;
    static constexpr const char* kAcceptTitle = "接单";
    static constexpr const char* kCallTitle = "联系客户";

    static std::shared_ptr<DetailOrderViewController> create();
    std::string className() const override { return "DetailOrderViewController"; }

    // Before the view loads: the detail request goes out while it loads.
    void setOId(std::optional<std::string> oId) { oId_ = std::move(oId); }
    const std::optional<std::string>& oId() const { return oId_; }
    // Called with true on the back action after an accept on this screen.
    void returnBool(std::function<void(bool)> block) { returnBoolBlock_ = std::move(block); }
    // Opened from a scan: "验证成功" one second after loading, and back dismisses.
    void setIsErWeiMa(bool on) { isErWeiMa_ = on; }
    bool isErWeiMa() const { return isErWeiMa_; }

    const std::shared_ptr<DetainModel>& detailModel() const { return detailModel_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    bool isPop() const { return isPop_; }

    // --- ui::ViewController
    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;

    // --- requests and answers
    void getRequest();
    void detailAnswered(const base::Json& answer);
    void acceptAnswered(const base::Json& answer);

    // --- actions
    void changeBtnStae();
    void relationBtnClick();
    void detailPop();
    void erWeiMaClick();

    // --- ui::AlertViewDelegate (the accept confirmation)
    void alertView(ui::AlertView& alertView, int buttonIndex) override;

    // --- ui::TableViewDataSource / ui::TableViewDelegate
    int numberOfSections(ui::TableView&) override { return 2; }
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                            const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeader(ui::TableView&, int section) override;
    std::optional<double> heightForFooter(ui::TableView&, int section) override;
    std::shared_ptr<ui::View> viewForHeader(ui::TableView&, int section) override;

private:
    void setUpNav();
    void relationBtn();
    void sendAccept();
    bool isPresentedRoot() const;
    // Dismisses a presented screen, pops a pushed one.
    void close();
    // The order id and the token, or nothing (and a log line) when either is missing.
    std::optional<std::pair<std::string, std::string>> requestKeys(const char* what) const;
    OrderGoodsBlock::Goods goods() const;
    void buildOrderLine(ui::TableViewCell& cell);
    void buildCustomerRow(ui::TableViewCell& cell, int row);

    std::optional<std::string> oId_;
    std::function<void(bool)> returnBoolBlock_;
    bool isErWeiMa_ = false;
    std::shared_ptr<DetainModel> detailModel_;
    std::shared_ptr<ui::TableView> tableView_;

    std::vector<std::string> stateArray_;
    bool identifier_ = false;
    std::shared_ptr<ui::Label> endLab_;
    bool isPop_ = false;
    bool left_ = false;  // the back action has run
    OrderGoodsBlock::Metrics metrics_;
};
