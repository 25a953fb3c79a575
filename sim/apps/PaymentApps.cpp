/*
 * Implements the two payment apps over state held in two function-local statics: the printer that
 * install sets and the outcome that setOutcome sets. handle reads the charge and return scheme
 * from the URL, prints the order, then posts a task that sends the merchant app to the background
 * and answers according to the outcome captured at request time. A success is first posted to the
 * back end's confirm path, and returnToApp reopens the merchant app through its scheme with the
 * result.
 */
#include "sim/apps/PaymentApps.h"

#include "platform/base/Bundle.h"
#include "platform/base/Json.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Str.h"
#include "platform/services/HttpClient.h"
#include "platform/services/URLQuery.h"
#include "platform/ui/Application.h"

namespace {

// Empty until install and again after uninstall, when say prints nothing.
PaymentApps::Printer& printer() {
    static PaymentApps::Printer print;
    return print;
}

// Starts at success and applies to every request handled after each setOutcome.
PaymentApps::Outcome& currentOutcome() {
    static PaymentApps::Outcome outcome = PaymentApps::Outcome::success;
    return outcome;
}

void say(const std::string& line) {
    if (printer()) printer()(line);
}

// The merchant app comes back to the front with the payment's result.
void returnToApp(const std::string& app, const std::string& scheme, const std::string& orderNo,
                 const std::string& result, const std::string& error = {}) {
    std::vector<std::pair<std::string, std::string>> items{{"result", result}, {"order_no", orderNo}};
    if (!error.empty()) items.emplace_back("error", error);
    std::string url = scheme + "://pay/?" + services::URLQuery::build(items);
    say(app + ": back to the app with " + result);
    auto& phone = ui::Application::shared();
    // The app is brought to the foreground before it is handed the URL.
    phone.enterForeground();
    phone.openURLFromOutside(url);
}

}  // namespace

void PaymentApps::install(Printer print) {
    printer() = std::move(print);
    // Only Alipay is registered here; WeChat Pay reaches handle through the chat app's "weixin"
    // handler.
    ui::Application::shared().registerSchemeHandler("alipay",
                                                    [](const std::string& url) { return handle("alipay", url); });
}

void PaymentApps::uninstall() {
    ui::Application::shared().unregisterSchemeHandler("alipay");
    printer() = nullptr;
}

void PaymentApps::setOutcome(Outcome outcome) { currentOutcome() = outcome; }
PaymentApps::Outcome PaymentApps::outcome() { return currentOutcome(); }

const char* PaymentApps::outcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::success: return "success";
        case Outcome::cancel: return "cancel";
        case Outcome::fail: return "fail";
        case Outcome::stay: return "stay";
    }
    // Reached only by a value outside the enum.
    return "";
}

bool PaymentApps::isWeChatPay(const std::string& url) {
    std::string u = base::Str::lower(url);
    return base::Str::startsWith(u, "weixin://app/") && u.find("/pay/") != std::string::npos;
}

bool PaymentApps::handle(const std::string& app, const std::string& url) {
    auto query = services::URLQuery::parse(url);
    // Parsing without exceptions turns an absent or malformed charge into a discarded value, which
    // the object check below rejects.
    base::Json charge = base::Json::parse(query["charge"], nullptr, false);
    std::string scheme = query["scheme"];
    if (!charge.is_object() || !charge.contains("id") || scheme.empty()) {
        say(app + ": cannot read the payment " + url);
        return false;
    }
    std::string id = charge.value("id", "");
    std::string orderNo = charge.value("order_no", "");
    long long amount = charge.value("amount", 0LL);
    // Amount is in hundredths: 1205 prints "12.05" and 7 prints "0.07".
    say(app + ": pay order " + orderNo + " amount " + std::to_string(amount / 100) + "." +
        (amount % 100 < 10 ? "0" : "") + std::to_string(amount % 100) + " yuan, charge " + id + ", answer " +
        outcomeName(outcome()));
    // The app answers once the merchant app has handed control over, as a phone switches apps.
    Outcome answer = outcome();
    base::RunLoop::main().post([app, scheme, orderNo, id, answer] {
        ui::Application::shared().enterBackground();
        // Stay leaves the merchant app in the background and sends nothing back.
        if (answer == Outcome::stay) return;
        if (answer == Outcome::cancel) return returnToApp(app, scheme, orderNo, "cancel");
        if (answer == Outcome::fail) return returnToApp(app, scheme, orderNo, "fail", "支付失败");
        std::string confirm = base::Bundle::main().stringForKey("BackendBaseURL");
        while (!confirm.empty() && confirm.back() == '/') confirm.pop_back();
        confirm += kConfirmPath;
        services::HttpClient::shared().postForm(
            confirm, {{"id", id}}, [app, scheme, orderNo](const services::HttpResponse& response) {
                // Any non-ok response returns fail, so success is reported only after the charge
                // service accepts the id.
                if (!response.ok()) {
                    say(app + ": the charge service refused the payment: " + response.error.description());
                    return returnToApp(app, scheme, orderNo, "fail", "支付确认失败");
                }
                returnToApp(app, scheme, orderNo, "success");
            });
    });
    // True means the request was taken; the answer arrives on a later turn.
    return true;
}
