#pragma once
#include "platform/base/Json.h"
#include "platform/services/ScanViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// 识别贵宾卡: the scanner on a customer's card. The first code read is sent to the back end,
// which moves its order to "体验中" and answers the order id; the order's detail is then
// presented over this screen. After an answer the scanner stays stopped until this screen
// shows again.
class SubTMRScanViewController : public services::ScanViewController {
public:
    static std::shared_ptr<SubTMRScanViewController> create();
    std::string className() const override { return "SubTMRScanViewController"; }

    // The one expired-login text this screen recognises (full-width comma and exclamation
    // mark, then an ASCII one).
    static constexpr const char* kExpiredLoginText = "登录失效，请重新登录消息！!";
    static constexpr int kScanSound = 1109;
    static constexpr const char* kVerifiedText = "验证成功";

    void viewDidLoad() override;

    void scanResultWithArray(const std::vector<services::ScanResult>& results) override;
    void scanError(const std::string& message) override;
    void popAlertMsgWithScanResult(const std::optional<std::string>& message);
    void showNextVCWithScanResult(const services::ScanResult& result);

private:
    void setUpNav();
    void verified(const base::Json& answer);
    void showDetail(const std::string& orderId);
};
