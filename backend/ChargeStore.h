#pragma once
#include <cstdint>
#include <optional>
#include <string>

class Database;

// The payment aggregator's charges: each pays one recharge order (a wallet record) through one
// channel. Callers hold the database lock around what must stay atomic.
class ChargeStore {
public:
    struct Charge {
        std::string id;
        int64_t recordId = 0;
        int64_t shopId = 0;
        std::string channel;
        int64_t cents = 0;
        bool paid = false;
    };

    static void createTable(Database& db);
    static void add(Database& db, const Charge& charge, double now);
    static std::optional<Charge> find(Database& db, const std::string& id);
    // The order's charge still waiting for its payment, if any.
    static std::optional<Charge> pendingFor(Database& db, int64_t recordId);
    static void markPaid(Database& db, const std::string& id);
};
