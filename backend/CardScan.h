#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib
class BackendContext;
class Database;

// Customers' cards: each order has a card whose QR code the shop scans when the customer comes
// in. The scan form of "api/UpdateOrder" (a "qrcode" is given) moves the card's order from
// "waits for the customer" (2) to "verified in the shop" (3) and answers its id in "msg".
class CardScan {
public:
    static constexpr const char* kCodePrefix = "VIP";

    static void createSchema(Database& db);
    // Every order without a card gets one: kCodePrefix followed by its order number.
    static void issueCards(Database& db);
    static std::optional<std::string> codeForOrder(Database& db, int64_t orderId);
    // Whether a request to "api/UpdateOrder" is the scan form.
    static bool isScan(const httplib::Request& req);
    static void verify(BackendContext& ctx, const httplib::Request& req, httplib::Response& res);
};
