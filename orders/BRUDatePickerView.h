#pragma once
#include "orders/BRUDatePickerViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class DatePicker;
}  // namespace ui

// A dimmed cover with a panel that holds a day picker, "取消" and "确定". Confirming tells the
// delegate the day ("yyyy-MM-dd") and the type it was opened with; both buttons fade the view
// out and remove it.
class BRUDatePickerView : public ui::View {
public:
    static constexpr const char* kCancelTitle = "取消";
    static constexpr const char* kConfirmTitle = "确定";
    // The panel's distance from each side on a 320-point screen; wider screens add to it.
    static constexpr double kBasePadding = 15;
    static constexpr double kPanelHeight = 216 + 60;

    // The view of the interface file, outlets wired and awakeFromNib called.
    static std::shared_ptr<BRUDatePickerView> instanceDatePickerView();
    BRUDatePickerView();
    std::string className() const override { return "BRUDatePickerView"; }

    const std::shared_ptr<ui::DatePicker>& datePickerView() const { return datePickerView_; }
    std::shared_ptr<BRUDatePickerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<BRUDatePickerViewDelegate> delegate) { delegate_ = std::move(delegate); }
    int type() const { return type_; }
    void setType(int type) { type_ = type; }
    const std::string& selectDate() const { return selectDate_; }
    const std::shared_ptr<ui::Button>& cannelBtn() const { return cannelBtn_; }
    const std::shared_ptr<ui::Button>& sureBtn() const { return sureBtn_; }
    const std::shared_ptr<ui::View>& backgVIew() const { return backgVIew_; }
    double leftPadding() const { return leftPadding_; }
    double rightPadding() const { return rightPadding_; }

    void awakeFromNib();
    void layoutSubviews() override;

    // --- actions
    void sureBtnClick(const std::shared_ptr<ui::View>& sender);
    void removeBtnClick(const std::shared_ptr<ui::View>& sender);
    void blackBtnClick();
    // The press pulse: the view shrinks to 0.9 and back, over and over.
    static void animationbegin(ui::View& view);
    // The picker's day, "yyyy-MM-dd".
    std::string timeFormat() const;

private:
    std::shared_ptr<ui::Button> blackBtn_;
    std::shared_ptr<ui::View> backgVIew_;
    std::shared_ptr<ui::DatePicker> datePickerView_;
    std::shared_ptr<ui::Button> cannelBtn_;
    std::shared_ptr<ui::Button> sureBtn_;
    std::weak_ptr<BRUDatePickerViewDelegate> delegate_;
    int type_ = 0;
    std::string selectDate_;
    double leftPadding_ = kBasePadding;
    double rightPadding_ = kBasePadding;
};
