#pragma once

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib
class BackendContext;

// The scan form of "api/UpdateOrder" (a "qrcode" is given): moves the order of the customer's
// card (CardStore) from "waits for the customer" to "in the shop" and answers its id in "msg".
// Card codes are kCodePrefix followed by the order number.
class CardScan {
public:
    static constexpr const char* kCodePrefix = "VIP";

    // Whether a request to "api/UpdateOrder" is the scan form.
    static bool isScan(const httplib::Request& req);
    static void verify(BackendContext& ctx, const httplib::Request& req, httplib::Response& res);
};
