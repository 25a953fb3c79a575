#pragma once
#include <functional>
#include <memory>

class LoginViewController;

// The two ways back to the login screen after an expired login. Both present the login
// screen modally on the topmost screen presented over the window's root (the root itself
// when it presents nothing): a presenter that already presents refuses, which would leave
// the merchant with no way to sign in again.
class LoginAgain {
public:
    // The log-in-again action: the modal login, no reload afterwards.
    static std::shared_ptr<LoginViewController> present();
    // The modal re-login: `reload` runs once the merchant has signed in again.
    static std::shared_ptr<LoginViewController> presentModalRelogin(std::function<void()> reload);
};
