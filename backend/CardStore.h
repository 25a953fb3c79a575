#pragma once
#include <cstdint>
#include <optional>
#include <string>

class Database;

// Customers' cards: one code per order, which the shop scans when the customer comes in.
class CardStore {
public:
    static void createTable(Database& db);
    // Every order without a card gets one: prefix followed by its order number.
    static void issueCards(Database& db, const std::string& prefix);
    static std::optional<std::string> codeForOrder(Database& db, int64_t orderId);

    struct CardOrder {
        int64_t orderId = 0;
        int64_t shopId = 0;
        int state = 0;
    };
    static std::optional<CardOrder> orderFor(Database& db, const std::string& code);
};
