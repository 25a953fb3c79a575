#pragma once
#include "app/PayPwdViewDelegate.h"
#include "net/RequestGuard.h"
#include "platform/base/Json.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class PayPwdView;
namespace ui {
class Button;
class TableView;
class TextField;
}  // namespace ui

// The withdrawal form of one channel (0 Alipay, 1 bank card): checks the entries, asks the
// back end whether a pay password exists, takes it on the pay-password pad and sends the
// signed withdrawal. A done withdrawal goes back to the wallet on its withdrawal records.
class TiXianTypeViewController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public ui::TextFieldDelegate,
                                 public PayPwdViewDelegate,
                                 public ui::GestureRecognizerDelegate {
public:
    enum Channel { alipay = 0, bankCard = 1 };
    static constexpr const char* kPayPasswordTitle = "设置提现密码";
    static constexpr const char* kNoPayPassword = "不存在支付密码";

    static std::shared_ptr<TiXianTypeViewController> create();
    std::string className() const override { return "TiXianTypeViewController"; }

    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }
    const std::string& titleLabTex() const { return titleLabTex_; }
    void setTitleLabTex(const std::string& title) { titleLabTex_ = title; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::vector<std::string>& rowArray() const { return rowArray_; }
    const std::vector<std::string>& pleaoterArray() const { return pleaoterArray_; }
    const std::shared_ptr<ui::TextField>& userFiled() const { return userFiled_; }
    const std::shared_ptr<ui::TextField>& numberFiled() const { return numberFiled_; }
    const std::shared_ptr<ui::TextField>& bankFiled() const { return bankFiled_; }
    const std::shared_ptr<ui::TextField>& monkeyFiled() const { return monkeyFiled_; }
    const std::string& signStr() const { return signStr_; }
    const std::shared_ptr<PayPwdView>& myPayPwdView() const { return myPayPwdView_; }

    // The message of the first check the entries fail, in the form's order; none when all pass.
    std::optional<std::string> firstFailedCheck() const;
    // Whether an amount text is a number above zero.
    static bool isPositiveAmount(const std::string& amount);
    static bool isAlipayAccount(const std::string& account);
    // What the account field accepts: ASCII letters, digits and "@._%+-".
    static bool isAccountText(const std::string& text);

    // --- ui::ViewController
    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;
    void touchesBegan(const ui::Touches& touches) override;

    // --- the form's rows
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

    // --- ui::TextFieldDelegate: the Alipay account's filter
    bool textFieldShouldChangeCharactersInRange(ui::TextField& field, size_t location, size_t length,
                                                const std::string& replacement) override;

    // --- ui::GestureRecognizerDelegate: a tap that starts editing a field is the field's
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, ui::Point point) override;

    // --- PayPwdViewDelegate
    void finaInputPwd(PayPwdView& view, const std::string& surePwd) override;
    void eachInputPwd(PayPwdView& view, const std::string& eachClickPwd) override;

    void tiXIanBtnClick();
    void setWithdrawalsPassW();
    void zhifuBaoRequest(const std::string& password);
    void yinLian(const std::string& password);
    void tiXianTypeleftBarButtonPop();
    void tapGesturedDetected();

private:
    void buildTable();
    void buildButton();
    void warn(const std::string& text);
    void sendWithdrawal(const std::string& path, const base::Json& form);
    void passwordChecked(const base::Json& answer);
    void withdrawalAnswered(const base::Json& answer);
    void offerPasswordReset(const std::string& text, const std::string& confirmTitle);
    void returnToWallet();
    double storedBalance() const;

    int index_ = alipay;
    std::string titleLabTex_;
    std::shared_ptr<ui::TableView> tableView_;
    std::vector<std::string> rowArray_;
    std::vector<std::string> pleaoterArray_;
    std::shared_ptr<ui::TextField> userFiled_, numberFiled_, bankFiled_, monkeyFiled_;
    std::string signStr_;
    std::shared_ptr<PayPwdView> myPayPwdView_;
    RequestGuard checking_;  // the pay-password check is out
};
