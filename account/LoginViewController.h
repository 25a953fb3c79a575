#pragma once
#include "platform/base/Json.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class TextField;
}  // namespace ui

// The sign-in screen: the root of a navigation stack at start-up and after logout, or, with
// setIsMoTai(true), presented by itself over the app after an expired login.
class LoginViewController : public ui::ViewController, public ui::TextFieldDelegate {
public:
    using BoolBlock = std::function<void(bool)>;

    static constexpr size_t kAccountLength = 11;
    static constexpr size_t kPasswordLength = 6;
    static constexpr const char* kWrongNumberText = "请输入正确的11位手机号";
    static constexpr const char* kSucceededText = "登陆成功";

    static std::shared_ptr<LoginViewController> create();
    ~LoginViewController() override;
    std::string className() const override { return "LoginViewController"; }

    // Set before the view is built: the password field starts empty.
    bool mimaNill() const { return mimaNill_; }
    void setMimaNill(bool on) { mimaNill_ = on; }
    bool isMoTai() const { return isMoTai_; }
    void setIsMoTai(bool on) { isMoTai_ = on; }
    // Called with true after every successful login, before the screen moves on.
    void returnBool(BoolBlock block) { returnBoolBlock_ = std::move(block); }
    // Called with true once the modal re-login has been dismissed after a login.
    void returnIsLogin(BoolBlock block) { returnIsLoginBlock_ = std::move(block); }

    const std::shared_ptr<ui::TextField>& userTextF() const { return userTextF_; }
    const std::shared_ptr<ui::TextField>& miMaTextF() const { return miMaTextF_; }
    const std::shared_ptr<ui::Button>& loginBtn() const { return loginBtn_; }
    const std::string& signStr() const { return signStr_; }

    // --- ui::ViewController
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;
    void touchesBegan(const ui::Touches& touches) override;

    // --- ui::TextFieldDelegate: the field limits
    bool textFieldShouldChangeCharactersInRange(ui::TextField& field, size_t location, size_t length,
                                                const std::string& replacement) override;

    void loginClick();
    // Recomputes the login button's state from both fields.
    void change();
    void fogetMiMa();
    void newUser();
    void saveUserName();
    static void tagsAliasCallback(int code, const std::vector<std::string>& tags, const std::string& alias);

private:
    void logoImg();
    void bottomView();
    void loginAnswered(const base::Json& answer);
    // Opens the location map over this screen for a shop without a position.
    void openLocationMap();
    // The start-up login at the root of the window's stack when this modal login stands over
    // the screens before a sign-in (a password reset begun there); nullptr otherwise.
    std::shared_ptr<LoginViewController> startUpLoginUnder() const;
    // Makes a navigation stack over the home screen the window's root.
    void showHome(const std::string& picture, const std::string& shopName);

    bool mimaNill_ = false;
    bool isMoTai_ = false;
    BoolBlock returnBoolBlock_;
    BoolBlock returnIsLoginBlock_;
    std::shared_ptr<ui::TextField> userTextF_;
    std::shared_ptr<ui::TextField> miMaTextF_;
    std::shared_ptr<ui::Button> loginBtn_;
    std::string signStr_;
    std::vector<std::unique_ptr<base::ObserverToken>> changeObservers_;
};
