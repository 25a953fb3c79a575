#pragma once
#include "net/RequestGuard.h"
#include "platform/base/Json.h"
#include "platform/services/PaymentClient.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class TextField;
}  // namespace ui

// Tops up the wallet: the merchant types an amount in yuan, the back end makes a recharge
// order for it, and the payment client lets the merchant pay it with WeChat Pay or Alipay.
class chongZhiViewController : public ui::ViewController {
public:
    static constexpr const char* kPlaceholder = "请输入充值金额";
    // The charge service's path under the back end.
    static constexpr const char* kChargePath = "/Charges/Charges";

    static std::shared_ptr<chongZhiViewController> create();
    std::string className() const override { return "chongZhiViewController"; }

    std::shared_ptr<ui::TextField> moneyTexF() const { return moneyTexF_.lock(); }
    const std::string& signStr() const { return signStr_; }

    // --- ui::ViewController
    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;

    void chongZhiBtn();
    void leftBarButtonPop();

private:
    void buildForm();
    void orderAnswered(const base::Json& answer, const RequestGuard::PassPtr& pass);
    void payCompleted(const std::string& result, const std::optional<services::PaymentResponse>& response,
                      const std::optional<services::PaymentError>& error);

    std::weak_ptr<ui::TextField> moneyTexF_;
    std::string signStr_;
    RequestGuard busy_;  // an order is asked for or being paid
};
