#pragma once
#include "app/PopAndPushViewController.h"
#include "platform/base/NotificationCenter.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class ImageView;
class Label;
class SlidingTabBar;
class TableView;
class TableViewCell;
}  // namespace ui
class SidewaysPager;

// The shop's wallet: five record tabs over a sideways pager of record pages, and a bottom bar
// with the balance and the ways to withdraw and recharge. The balance is asked for on every
// appearance and kept in the session for the withdrawal form.
class WalletViewController : public PopAndPushViewController {
public:
    // Posted after a successful withdrawal: the wallet turns to its withdrawal records.
    static constexpr const char* kReloadNotification = "tiXianReloatableView";
    // Posted when money moved (a withdrawal or a payment done): the wallet asks for its balance.
    static constexpr const char* kBalanceChangedNotification = "walletBalanceChanged";
    static constexpr const char* kPageIdentifier = "cell2";
    static constexpr int kWithdrawalTab = 3;

    static std::shared_ptr<WalletViewController> create();
    ~WalletViewController() override;
    std::string className() const override { return "WalletViewController"; }

    static const std::vector<std::string>& tabTitles();
    // "余额: ¥1234.57" of a balance text (none reads 0); no amount for one that has no money text.
    static std::string balanceText(const std::optional<std::string>& balance);

    std::shared_ptr<ui::SlidingTabBar> slideBar() const;
    std::shared_ptr<ui::TableView> tableView() const;
    const std::shared_ptr<ui::Label>& moneyLab() const { return moneyLab_; }
    const std::shared_ptr<ui::ImageView>& bottomView() const { return bottomView_; }
    const std::optional<std::string>& yueMoney() const { return yueMoney_; }

    // --- ui::ViewController
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didReceiveMemoryWarning() override;

    void yuEMoneyRequest();
    void tiXianBtn();
    void chongZhiBtn();
    void leftBarButtonPop();
    void tiXianjieMian();

private:
    void setupPager();
    static void configurePage(ui::TableViewCell& cell, int index);
    void getBottomView();
    static double bottomBarTop();
    void setUpNav();
    void balanceAnswered(const base::Json& answer);

    std::shared_ptr<SidewaysPager> pager_;
    std::optional<std::string> yueMoney_;
    std::shared_ptr<ui::Label> moneyLab_;
    std::shared_ptr<ui::ImageView> bottomView_;
    std::unique_ptr<base::ObserverToken> reloadObserver_;
    std::unique_ptr<base::ObserverToken> balanceObserver_;
};
