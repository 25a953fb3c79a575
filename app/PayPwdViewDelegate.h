#pragma once
#include <string>

class PayPwdView;

// What the pay-password pad tells the screen that shows it.
class PayPwdViewDelegate {
public:
    virtual ~PayPwdViewDelegate() = default;
    // "确定" with six digits entered, before the pad slides out.
    virtual void finaInputPwd(PayPwdView& view, const std::string& surePwd) = 0;
    // After each accepted digit key, with the key's title.
    virtual void eachInputPwd(PayPwdView& view, const std::string& eachClickPwd) = 0;
};
