#pragma once
#include <functional>
#include <string>

// The phone's two payment apps, WeChat Pay (inside the chat app's "weixin:" scheme, under
// "weixin://app/<id>/pay/") and Alipay ("alipay:"). Each prints what it was asked to pay and
// takes the phone (the merchant app goes to the background); the automation decides how the
// merchant answers it (`pay success|cancel|fail|stay`). A payment the merchant makes is
// confirmed to the back end's charge service first, and only a confirmed one goes back to the
// app as "success"; the app comes back to the front, reopened through its return scheme.
// `stay` keeps the merchant in the payment app: nothing is paid and nothing returns.
class PaymentApps {
public:
    using Printer = std::function<void(const std::string&)>;
    // Where the charge service takes a payment's confirmation, under the back end's base.
    static constexpr const char* kConfirmPath = "/Charges/Confirm";
    enum class Outcome { success, cancel, fail, stay };

    // Registers "alipay"; the chat app hands WeChat Pay URLs on through handle().
    static void install(Printer print);
    static void uninstall();

    static void setOutcome(Outcome outcome);
    static Outcome outcome();
    static const char* outcomeName(Outcome outcome);

    // Whether a "weixin:" URL is a WeChat Pay request rather than a share.
    static bool isWeChatPay(const std::string& url);
    // A payment request for `app` ("wechat pay" or "alipay"); false when it carries no charge.
    static bool handle(const std::string& app, const std::string& url);
};
