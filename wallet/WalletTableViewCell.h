#pragma once
#include "app/PagedList.h"
#include "app/RecordPage.h"
#include "platform/base/Json.h"
#include "platform/ui/AlertViewDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct WalletModel;

// One page of the wallet's pager: the records of one tab, loaded in windows of 20 with
// pull-to-refresh and load-more, an image for an empty list, a button back to the top, and
// its own expired-login alert that leads to the modal re-login.
class WalletTableViewCell : public RecordPage, public ui::AlertViewDelegate {
public:
    static constexpr const char* kNibName = "WalletTableViewCell";
    static constexpr const char* kRowIdentifier = "cell";
    static constexpr int kWindowSize = 20;
    static constexpr double kBeginDelay = 0.3;
    enum Page { allRecords = 0, serviceCharges = 1, rewards = 2, withdrawals = 3, recharges = 4 };

    // What registering the interface file gives: the page with its list wired, awakeFromNib called.
    static std::shared_ptr<WalletTableViewCell> create();
    WalletTableViewCell();
    std::string className() const override { return "WalletTableViewCell"; }

    // The record kind 1..4; "" outside the table.
    static std::string kindText(int kind);
    static std::string withdrawalStateText(int swstate);
    static std::string rechargeStateText(int srstate);
    // "¥12.50元" of an amount text (none reads 0); "" for an amount that has no money text.
    static std::string amountText(const std::optional<std::string>& amount);
    static std::string listAddress(int page);

    int indentifierIndex() const { return indentifierIndex_; }
    // Resets the page for a tab and loads its first window shortly after.
    void setIndentifierIndex(int index);
    const std::vector<std::shared_ptr<WalletModel>>& rows() const { return list_.rows(); }
    const PagedList<std::shared_ptr<WalletModel>>& list() const { return list_; }

    void awakeFromNib() override;

    void begin();
    void request();

    // --- the page's list
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> heightForHeader(ui::TableView&, int section) override;
    std::optional<double> heightForFooter(ui::TableView&, int section) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // --- the expired-login alert
    void alertView(ui::AlertView& alertView, int buttonIndex) override;

protected:
    ui::Rect topButtonFrame() const override;

private:
    void send(const PageWindow& window);
    PagedList<std::shared_ptr<WalletModel>>::Hooks listHooks();
    void showExpiredLogin();
    void fillRow(ui::TableViewCell& cell, const WalletModel& record) const;

    int indentifierIndex_ = 0;
    PagedList<std::shared_ptr<WalletModel>> list_;
};
