#pragma once
#include "app/PayPwdViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

// The six-digit pay-password entry: a dimmed backdrop, a card with six dots and "取消" /
// "确定", and its own number keys at the bottom (the system keyboard is not used). It checks
// only the number of digits; the back end judges the password. Used once: it removes itself
// when confirmed or cancelled.
class PayPwdView : public ui::View {
public:
    static constexpr int passwordLength = 6;
    static constexpr double slideDuration = 0.5;

    static std::shared_ptr<PayPwdView> create(ui::Rect frame);
    explicit PayPwdView(ui::Rect frame);
    std::string className() const override { return "PayPwdView"; }

    // How both users show it: a new pad just below the screen, added to `view`, slid up into
    // place over 0.5 s. `isZiLiao` gives the profile hint.
    static std::shared_ptr<PayPwdView> showIn(const std::shared_ptr<ui::View>& view,
                                              std::weak_ptr<PayPwdViewDelegate> delegate, bool isZiLiao = false);

    bool isZiLiao() const { return isZiLiao_; }
    void setIsZiLiao(bool on);
    std::shared_ptr<PayPwdViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PayPwdViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // The six dot image views, left to right.
    const std::vector<std::shared_ptr<ui::ImageView>>& arrAddPwd() const { return arrAddPwd_; }
    // The key panel.
    const std::shared_ptr<ui::View>& kbView() const { return kbView_; }
    // The number of digits entered.
    int clickNum() const { return clickNum_; }

    // The buttons' actions (also what a tap on them runs).
    void clickButtonWithKeyboard(ui::Button& key);
    void sureAcion();
    void cancelAcion();

private:
    void setUp();
    void buildCard();
    void buildKeyboard();
    void addPwdImage();
    void slideOut();

    bool isZiLiao_ = false;
    std::weak_ptr<PayPwdViewDelegate> delegate_;
    std::vector<std::shared_ptr<ui::ImageView>> arrAddPwd_;
    std::shared_ptr<ui::View> kbView_;
    std::shared_ptr<ui::View> bg_;
    std::shared_ptr<ui::Label> labelSmallTitle_;
    std::vector<std::string> arrKeyboardNum_;
    std::string strFinaPwd_;
    int clickNum_ = 0;
    // Set once the pad starts sliding out: later presses do nothing, so a password is handed
    // over at most once.
    bool leaving_ = false;
};
