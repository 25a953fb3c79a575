#include "platform/services/PaymentClient.h"

namespace services {

PaymentClient& PaymentClient::shared() {
    static PaymentClient client;
    return client;
}

bool PaymentClient::handleOpenURL(const std::string& url) {
    (void)url;
    return false;
}

}  // namespace services
