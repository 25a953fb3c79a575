#pragma once

namespace httplib {
class Server;
}
class BackendContext;

// The payment aggregator's side: a charge for a recharge order and channel, and the payment
// app's confirmation that it was paid, which completes the order and credits the wallet once.
class ChargeEndpoints {
public:
    static constexpr const char* kChargePath = "/Charges/Charges";
    static constexpr const char* kConfirmPath = "/Charges/Confirm";
    static void install(httplib::Server& server, BackendContext& ctx);
};
