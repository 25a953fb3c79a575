#pragma once
#include "platform/base/NotificationCenter.h"
#include "platform/services/PaymentClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/StatusIcon.h"
#include "platform/ui/StyledAlert.h"
#include "platform/ui/TableView.h"
#include "tests/support/MerchantScreensFixture.h"
#include "wallet/WalletTableViewCell.h"
#include "wallet/WalletViewController.h"

#include <memory>
#include <string>
#include <vector>

// A signed-in merchant whose back end answers every record list with no data and the
// balance with 88.00 unless a test says otherwise.
class WalletFixture : public MerchantScreensFixture {
protected:
    WalletFixture() {
        for (int page = 0; page < 5; ++page)
            server().on("POST", "/" + WalletTableViewCell::listAddress(page), StubServer::Reply::json(failed(kNoDataText)));
        answerBalance({{"shopbalance", "88.00"}});
        services::PaymentClient::shared().reset();
    }
    ~WalletFixture() override { services::PaymentClient::shared().reset(); }

    // "retvalue" as a back end may write it (null: not at all) and whether it refuses the call.
    struct RetvalueCase {
        const char* what;
        base::Json retvalue;
        bool refused;
    };
    static std::vector<RetvalueCase> retvalueCases() {
        return {{"-1", -1, true}, {"text -1", "-1", true}, {"0", 0, false}, {"text 0", "0", false}, {"none", nullptr, false}};
    }
    static base::Json answerWith(const RetvalueCase& c, const base::Json& msg) {
        base::Json answer{{"msg", msg}};
        if (!c.retvalue.is_null()) answer["retvalue"] = c.retvalue;
        return answer;
    }

    void answerBalance(const base::Json& msg) {
        server().on("POST", "/api/ShopBalance", StubServer::Reply::json(good({{"msg", msg}})));
    }

    // Home below the wallet, as the grid leaves it; the first page loaded.
    std::shared_ptr<WalletViewController> openWallet() {
        home = ui::ViewController::create();
        nav = showInNavigation(home);
        wallet = WalletViewController::create();
        nav->pushViewController(wallet, false);
        settle();
        return wallet;
    }

    // Past the pages' delayed first load, with every answer in. Nothing lays the window out
    // here: the pager makes its pages in the loop's own layout pass, as headless it must.
    void settle() {
        idle();
        wait(WalletTableViewCell::kBeginDelay + 0.7);
        idle();
    }

    std::shared_ptr<WalletTableViewCell> page(int index) const {
        window()->layoutIfNeeded();
        return std::dynamic_pointer_cast<WalletTableViewCell>(wallet->tableView()->cellForRowAtIndexPath({0, index}));
    }

    // The texts of a record row: kind, time, amount, status.
    std::vector<std::string> rowTexts(int pageIndex, int row) const {
        std::vector<std::string> out;
        auto p = page(pageIndex);
        if (!p) return out;
        auto cell = p->tableView()->cellForRowAtIndexPath({0, row});
        if (!cell) return out;
        for (const auto& v : cell->contentView()->subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(v)) out.push_back(label->text());
        return out;
    }

    // The message overlays standing on a view now.
    static std::vector<std::string> messagesOn(const ui::View& view) {
        std::vector<std::string> out;
        for (auto& overlay : ui::ProgressOverlay::overlaysOn(view))
            if (std::dynamic_pointer_cast<ui::StatusIcon>(overlay->customView())) out.push_back(overlay->labelText());
        return out;
    }

    std::shared_ptr<ui::ViewController> home;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<WalletViewController> wallet;
};
