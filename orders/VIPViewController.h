#pragma once
#include "app/PopAndPushViewController.h"

#include <memory>
#include <string>

namespace services {
struct ScanViewStyle;
}
namespace ui {
class Button;
class Control;
}  // namespace ui

// 订单核对: the entry to the card scan. Its one button builds the scanner's look and opens the
// scanner screen.
class VIPViewController : public PopAndPushViewController {
public:
    static std::shared_ptr<VIPViewController> create();
    std::string className() const override { return "VIPViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void saoYiSaoBtnClick(ui::Control& sender);
    void openScanVCWithStyle(const services::ScanViewStyle& style);
    // The scanner's look for the main screen's height.
    static services::ScanViewStyle scanStyle();

    static constexpr const char* kScanButtonTitle = "扫一扫";

private:
    void setUpNav();
    void leftBarButtonPop();

    std::shared_ptr<ui::Button> scanButton_;
};
