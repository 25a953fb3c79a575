#pragma once
#include "backend/TimeZone.h"

#include "platform/base/Json.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class Database;

// A shop's wallet: the balance and the records that moved it, every amount in whole cents.
// Callers hold the database lock around what must stay atomic.
class WalletStore {
public:
    // Record kinds, as the app numbers them.
    enum Kind { kServiceCharge = 1, kReward = 2, kWithdrawal = 3, kRecharge = 4 };
    // Recharge states (0-based) and withdrawal states (1-based), as the app's tables read them.
    static constexpr int kRechargeWaiting = 0, kRechargeDone = 1;
    static constexpr int kWithdrawalWaiting = 1, kWithdrawalApproved = 2, kWithdrawalRefused = 3,
                         kWithdrawalDone = 4;

    struct Record {
        int kind = kReward;
        std::string sn;  // empty: a new one
        int64_t cents = 0;
        int state = 0;
        std::string remark;
        std::string channel, account, holder, bank;
    };

    static void createTable(Database& db);
    static int64_t balance(Database& db, int64_t shopId);
    static void addToBalance(Database& db, int64_t shopId, int64_t cents);
    // A recharge order by its number.
    struct RechargeOrder {
        int64_t id = 0;
        int64_t cents = 0;
        int state = 0;
    };
    static std::optional<RechargeOrder> rechargeOrder(Database& db, const std::string& sn);
    static std::string sn(Database& db, int64_t recordId);
    // Marks a waiting recharge paid through channel; false when it was not waiting.
    static bool completeRecharge(Database& db, int64_t recordId, const std::string& channel);

    // Eight digits for a new record number; random unless a test draws its own.
    using SnDigits = std::function<std::string()>;
    static std::string randomSnDigits();

    // The new record's id. A new record's number is a prefix, the day and eight digits, drawn
    // again while the number is taken, so it never collides with another shop's.
    static int64_t add(Database& db, int64_t shopId, const Record& record, double now, const TimeZone& zone,
                       const SnDigits& digits = randomSnDigits);

    // One page of a list: rows of kind (0: every record that moved money), newest first.
    static base::Json page(Database& db, int64_t shopId, int kind, int64_t offset, int64_t limit,
                           const TimeZone& zone);

    // The demo shop's balance and a few records of every kind and state.
    static void seed(Database& db, int64_t shopId, double now, const TimeZone& zone);
};
