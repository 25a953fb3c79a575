/*
 * Declares a password-setting screen that acts as its own table data source and delegate,
 * text-field delegate and gesture delegate, so the form's rows, the input limits and the tap
 * handling all come back to this one object. The four text fields, the code button, the set button
 * and the title label are held as shared pointers and exposed read-only through accessors. The
 * title text, the isTiXian flag and the completion block are the only members that callers can
 * set. Each field's change observer is kept in a per-field map that the controller owns.
 */
#pragma once
#include "platform/base/Json.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class CountdownButton;
class Label;
class TableView;
class TextField;
}  // namespace ui

// Sets a new login password (isTiXian false) or pay password (true) after the merchant proves
// control of the shop's number with a code sent by SMS.
class PassAgainViewController : public ui::ViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::TextFieldDelegate,
                                public ui::GestureRecognizerDelegate {
public:
    using BoolBlock = std::function<void(bool)>;

    // The countdown length is an int, while the two length limits below are size_t, so they
    // compare with string sizes and with the size_t edit offsets in
    // textFieldShouldChangeCharactersInRange without a cast.
    static constexpr int kCountDownSeconds = 60;
    static constexpr size_t kPhoneLength = 11;
    static constexpr size_t kPasswordLength = 6;

    static std::shared_ptr<PassAgainViewController> create();
    ~PassAgainViewController() override;
    std::string className() const override { return "PassAgainViewController"; }

    const std::string& titleLabText() const { return titleLabText_; }
    void setTitleLabText(const std::string& text) { titleLabText_ = text; }
    bool isTiXian() const { return isTiXian_; }
    void setIsTiXian(bool on) { isTiXian_ = on; }
    // Called once with true after a successful login-password reset.
    void returnBool(BoolBlock block) { returnBoolBlock_ = std::move(block); }

    // These accessors return references to the members themselves, so a caller's reference stays
    // tied to this controller and sees any later reassignment; copy the shared_ptr to hold the
    // object independently.
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::string& signStr() const { return signStr_; }
    const std::shared_ptr<ui::TextField>& phoneNum() const { return phoneNum_; }
    const std::shared_ptr<ui::TextField>& yanZhengMa() const { return yanZhengMa_; }
    const std::shared_ptr<ui::TextField>& miMa() const { return miMa_; }
    const std::shared_ptr<ui::TextField>& miMaAgain() const { return miMaAgain_; }
    const std::shared_ptr<ui::CountdownButton>& countDownCode() const { return countDownCode_; }
    const std::shared_ptr<ui::Button>& setBtn() const { return setBtn_; }
    const std::shared_ptr<ui::Label>& titleLab() const { return titleLab_; }

    // --- ui::ViewController
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didReceiveMemoryWarning() override;
    void touchesBegan(const ui::Touches& touches) override;

    // --- ui::TableViewDataSource / ui::TableViewDelegate
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override;

    // --- ui::TextFieldDelegate: the field limits
    bool textFieldShouldChangeCharactersInRange(ui::TextField& field, size_t location, size_t length,
                                                const std::string& replacement) override;

    // --- ui::GestureRecognizerDelegate: a tap that starts editing a field is the field's
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, ui::Point point) override;

    // Re-evaluates both buttons from the fields.
    void change();
    void leftBarButtonPop();
    void tapGesturedDetected();
    void setBtnClick();
    // The code button's touch handler.
    void getCode();

private:
    void buildTable();
    void buildSetBtn();
    void buildCountDown();
    void smsAnswered(const base::Json& answer);
    void resetAnswered(const base::Json& answer);
    void warn(const std::string& text);
    std::string shopId() const;

    std::string titleLabText_;
    // Stays false unless setIsTiXian is called before the controller uses it.
    bool isTiXian_ = false;
    // Empty until returnBool is called; the block is moved into this single slot, so a later
    // returnBool replaces the earlier block rather than adding a second one.
    BoolBlock returnBoolBlock_;
    std::shared_ptr<ui::TableView> tableView_;
    std::string signStr_;
    // All four start null until they are built.
    std::shared_ptr<ui::TextField> phoneNum_, yanZhengMa_, miMa_, miMaAgain_;

    std::shared_ptr<ui::Label> titleLab_;
    std::vector<std::string> rowArray_;
    std::shared_ptr<ui::CountdownButton> countDownCode_;
    std::shared_ptr<ui::Button> setBtn_;
    std::string resetURL_;
    // Keyed by field address, so each field has at most one observer token at a time; the map owns
    // the tokens, and they are destroyed when their entry is replaced or when the controller goes
    // away.
    std::map<const ui::TextField*, std::unique_ptr<base::ObserverToken>> changeObservers_;
};
