/*
 * Drives one payment at a time through a channel sheet, a charge request, the channel's app and
 * its return URL. pay() stores the order in pending_ and shows the sheet; choose() posts the order
 * to the charge address, opens the app with the charge and hands the record to awaitReturn(),
 * which watches for the app coming back to the front; handleOpenURL() or that watch then ends it.
 * Each asynchronous step holds the record weakly and acts only while it is still pending_, so late
 * callbacks of a finished or replaced payment do nothing.
 */
#include "platform/services/PaymentClient.h"

#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Str.h"
#include "platform/services/HttpClient.h"
#include "platform/services/URLQuery.h"
#include "platform/ui/AlertAction.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"

#include <algorithm>

namespace services {

// Owned only through pending_, so dropping or moving it also drops its foreground observer token.
struct PaymentClient::Pending {
    std::string orderNo;
    unsigned long amount = 0;
    base::Json customParams;
    std::string chargeURL;
    std::string scheme;  // lower-case
    Completion completion;
    std::unique_ptr<base::ObserverToken> foreground;  // while the channel's app has the merchant
};

PaymentClient& PaymentClient::shared() {
    static PaymentClient client;
    return client;
}

void PaymentClient::setEnabledChannels(std::vector<std::string> channels) {
    // Only channels with a title stay, which are "wx" and "alipay"; {"wx", "card", "alipay"} keeps
    // {"wx", "alipay"}.
    std::erase_if(channels, [](const std::string& c) { return channelTitle(c).empty(); });
    channels_ = std::move(channels);
}

std::string PaymentClient::channelTitle(const std::string& channel) {
    if (channel == "wx") return "微信支付";
    if (channel == "alipay") return "支付宝";
    return {};
}

std::string PaymentClient::channelURL(const std::string& channel, const base::Json& charge, const std::string& scheme) {
    std::string query = URLQuery::build({{"charge", charge.dump()}, {"scheme", scheme}});
    // The return scheme is percent-encoded because it becomes a path segment of the WeChat URL;
    // for Alipay it only goes in the query.
    if (channel == "wx") return "weixin://app/" + HttpClient::percentEncode(scheme) + "/pay/?" + query;
    if (channel == "alipay") return "alipay://alipayclient/?" + query;
    return {};
}

void PaymentClient::reset() {
    channels_.clear();
    debug_ = false;
    // The waiting payment is dropped without finish(), so its completion never runs.
    pending_.reset();
}

void PaymentClient::log(const std::string& line) const {
    if (debug_) base::Log::write("[payment] " + line);
}

void PaymentClient::pay(const std::string& orderNo, unsigned long amount, const base::Json& customParams,
                        const std::string& chargeURL, const std::string& scheme,
                        const std::shared_ptr<ui::ViewController>& presenter, Completion completion) {
    // A payment still waiting gets "cancel" first, before its record is replaced.
    if (pending_) finish("cancel");
    pending_ = std::make_shared<Pending>();
    pending_->orderNo = orderNo;
    pending_->amount = amount;
    pending_->customParams = customParams;
    pending_->chargeURL = chargeURL;
    pending_->scheme = base::Str::lower(scheme);
    pending_->completion = std::move(completion);
    log("pay order " + orderNo + " amount " + std::to_string(amount));
    // The record is stored before these checks so that finish() can hand "invalid" to this call's
    // own completion.
    if (orderNo.empty() || amount == 0 || chargeURL.empty() || scheme.empty() || channels_.empty() || !presenter)
        return finish("invalid", PaymentError{invalidPayment, kErrorDomain, {{"message", "nothing to pay"}}});

    auto sheet = ui::AlertController::create("选择支付方式", "", ui::AlertControllerStyle::actionSheet);
    // The sheet's actions hold the record weakly and compare it with pending_, so a sheet left
    // over from a replaced payment does nothing when tapped.
    std::weak_ptr<Pending> waiting = pending_;
    for (const auto& channel : channels_) {
        sheet->addAction(ui::AlertAction::create(
            channelTitle(channel), ui::AlertActionStyle::defaultStyle, [this, waiting, channel](ui::AlertAction&) {
                if (waiting.lock() && waiting.lock() == pending_) choose(channel);
            }));
    }
    sheet->addAction(ui::AlertAction::create("取消", ui::AlertActionStyle::cancel, [this, waiting](ui::AlertAction&) {
        if (waiting.lock() && waiting.lock() == pending_) finish("cancel");
    }));
    presenter->presentViewController(sheet, true);
}

void PaymentClient::choose(const std::string& channel) {
    log("channel " + channel);
    FormFields fields{{"amount", std::to_string(pending_->amount)},
                      {"channel", channel},
                      {"order_no", pending_->orderNo}};
    // custom_params is sent only as a non-empty object; an array, a string or {} is left out.
    if (pending_->customParams.is_object() && !pending_->customParams.empty())
        fields.emplace_back("custom_params", pending_->customParams.dump());
    std::weak_ptr<Pending> waiting = pending_;
    HttpClient::shared().postForm(pending_->chargeURL, fields, [this, waiting, channel](const HttpResponse& response) {
        auto still = waiting.lock();
        if (!still || still != pending_) return;  // ended or replaced meanwhile
        if (!response.ok()) {
            log("charge failed: " + response.error.description());
            return finish("fail", PaymentError{chargeFailed, kErrorDomain,
                                               {{"message", response.error.description()}, {"status", response.status},
                                                {"body", response.body}}});
        }
        // Parsed without throwing: a body that is not JSON gives a value that is not an object and
        // falls into the unusable-charge branch.
        base::Json charge = base::Json::parse(response.body, nullptr, false);
        // The charge must name the waiting order; a charge for "A2" while "A1" waits ends the
        // payment as "invalid".
        if (!charge.is_object() || !charge.contains("id") || charge.value("order_no", "") != still->orderNo) {
            log("unusable charge: " + response.body);
            return finish("invalid", PaymentError{invalidPayment, kErrorDomain, {{"message", "unusable charge"}}});
        }
        std::string url = channelURL(channel, charge, still->scheme);
        auto& app = ui::Application::shared();
        // Both checks must pass; openURL() is not tried when canOpenURL() says no.
        if (!app.canOpenURL(url) || !app.openURL(url)) {
            log("no app for " + channel);
            return finish("invalid", PaymentError{invalidPayment, kErrorDomain,
                                                  {{"message", channelTitle(channel) + "未安装"}}});
        }
        log("opened " + channel + " for charge " + charge.value("id", ""));
        // Checked again after openURL(), so a payment ended or replaced during that call gets no
        // foreground watch.
        if (still == pending_) awaitReturn(still);
    });
}

// A merchant may leave the channel's app by hand: the app comes back to the front with no
// return, and the payment would wait (and hold its screen's button) for ever.
void PaymentClient::awaitReturn(const std::shared_ptr<Pending>& payment) {
    std::weak_ptr<Pending> waiting = payment;
    // The token lives in the record, so the watch lasts only as long as the record does.
    payment->foreground = base::NotificationCenter::defaultCenter().addObserver(
        ui::Application::willEnterForegroundNotification, nullptr, [this, waiting](const base::Notification&) {
            // Waits kReturnGrace (1 second) after the foreground, so that a return URL arriving
            // with the foreground can finish the payment first; only a payment still waiting then
            // ends as "cancel".
            base::RunLoop::main().postDelayed(kReturnGrace, [this, waiting] {
                auto still = waiting.lock();
                if (!still || still != pending_) return;  // returned or replaced meanwhile
                log("back in front without a return");
                finish("cancel", PaymentError{notReturned, kErrorDomain, {{"message", "no return from the app"}}});
            });
        });
}

std::string PaymentClient::schemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || url.find_first_of("/?#") < colon) return {};
    return base::Str::lower(url.substr(0, colon));
}

bool PaymentClient::handleOpenURL(const std::string& url) {
    if (!pending_) return false;
    if (schemeOf(url).empty() || schemeOf(url) != pending_->scheme) return false;
    auto query = URLQuery::parse(url);
    auto item = [&query](const char* name) {
        auto it = query.find(name);
        return it == query.end() ? std::optional<std::string>() : std::optional<std::string>(it->second);
    };
    // Only a return naming the waiting order completes it: a bare "result=success" proves nothing.
    if (auto order = item("order_no"); !order || *order != pending_->orderNo) return false;
    // A missing result becomes "", which falls through to "invalid" below.
    std::string result = item("result").value_or("");
    log("returned with " + url);
    // The comma expression finishes the payment and then answers true.
    if (result == "success") return finish("success"), true;
    if (result == "cancel") return finish("cancel"), true;
    if (result == "fail") {
        finish("fail", PaymentError{paymentFailed, kErrorDomain, {{"message", item("error").value_or("")}}});
        return true;
    }
    // Any other result, such as "pending", still consumes the URL but ends the payment as
    // "invalid".
    finish("invalid", PaymentError{invalidPayment, kErrorDomain, {{"message", "unknown result " + result}}});
    return true;
}

void PaymentClient::finish(const std::string& result, std::optional<PaymentError> error,
                           std::optional<PaymentResponse> response) {
    // Moved out first, so pending_ is empty while the completion runs: a pay() started from the
    // completion is not cancelled by this call, and a second finish() finds nothing.
    auto done = std::move(pending_);
    // Without a completion the payment is still dropped, silently.
    if (!done || !done->completion) return;
    log("result " + result);
    done->completion(result, response, error);
}

}  // namespace services
