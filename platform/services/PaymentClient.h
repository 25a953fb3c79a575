#pragma once
#include <string>

namespace services {

// The payment aggregator client. For now only the return-URL entry the app delegate forwards
// to; it handles nothing yet.
class PaymentClient {
public:
    static PaymentClient& shared();

    // A URL a payment app handed back; answers whether it was a payment return.
    bool handleOpenURL(const std::string& url);

private:
    PaymentClient() = default;
};

}  // namespace services
