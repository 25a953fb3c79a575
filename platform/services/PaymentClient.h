#pragma once
#include "platform/base/Json.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class ViewController;
}

namespace services {

// What a payment reports besides its result text.
struct PaymentResponse {
    std::optional<std::string> responseString;
};
struct PaymentError {
    unsigned long code = 0;
    std::string domain;
    base::Json userInfo;
};

// The payment aggregator client. pay() offers the enabled channels over the presenting
// screen, asks the charge address for a charge of the chosen channel ("amount", "channel",
// "order_no", and "custom_params" when given), opens the channel's app with that charge and
// waits for the app to come back through the app delegate's URL callback (handleOpenURL)
// with the payment's return scheme. The completion runs once, on the main thread, with:
//   "success"  the app reports the payment done;
//   "cancel"   the merchant left the channel choice or the app, or came back to this app by
//              hand: still no return kReturnGrace seconds after the app is back in front (a
//              return comes with the foreground), with the error notReturned;
//   "fail"     the charge request or the payment failed (with an error);
//   "invalid"  the payment could not start: nothing to pay, no channel, an unusable charge,
//              the channel's app is not on the phone, or the app's answer makes no sense.
// A new pay() while one waits ends the waiting one with "cancel". Main thread only.
class PaymentClient {
public:
    using Completion = std::function<void(const std::string& result, const std::optional<PaymentResponse>& response,
                                          const std::optional<PaymentError>& error)>;

    static constexpr const char* kErrorDomain = "PaymentClient";
    enum ErrorCode : unsigned long { invalidPayment = 1, chargeFailed = 2, paymentFailed = 3, notReturned = 4 };
    static constexpr double kReturnGrace = 1.0;

    static PaymentClient& shared();

    // "wx" (WeChat Pay) and "alipay" (Alipay); others are ignored.
    void setEnabledChannels(std::vector<std::string> channels);
    const std::vector<std::string>& enabledChannels() const { return channels_; }
    // Debug mode logs every step of a payment.
    void setDebugMode(bool on) { debug_ = on; }
    bool debugMode() const { return debug_; }

    void pay(const std::string& orderNo, unsigned long amount, const base::Json& customParams,
             const std::string& chargeURL, const std::string& scheme,
             const std::shared_ptr<ui::ViewController>& presenter, Completion completion);

    // A URL a payment app handed back. False, and nothing happens, for a URL that is not the
    // waiting payment's own (another scheme, no "order_no" or another order's, or no payment
    // waiting).
    bool handleOpenURL(const std::string& url);

    // The URL that opens a channel's app with a charge; "" for an unknown channel.
    static std::string channelURL(const std::string& channel, const base::Json& charge, const std::string& scheme);
    static std::string channelTitle(const std::string& channel);
    // A URL's scheme in lower case; "" when it has none.
    static std::string schemeOf(const std::string& url);
    bool isWaiting() const { return pending_ != nullptr; }

    // Forgets the channels, the debug mode and a waiting payment, without calling it (tests).
    void reset();

private:
    struct Pending;
    PaymentClient() = default;
    void choose(const std::string& channel);
    void awaitReturn(const std::shared_ptr<Pending>& payment);
    void finish(const std::string& result, std::optional<PaymentError> error = std::nullopt,
                std::optional<PaymentResponse> response = std::nullopt);
    void log(const std::string& line) const;

    std::vector<std::string> channels_;
    bool debug_ = false;
    std::shared_ptr<Pending> pending_;
};

}  // namespace services
