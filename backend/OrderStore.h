#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Database;

// The shops' customer orders.
class OrderStore {
public:
    // The order states, as the app numbers them: "待接单", "待到店", "体验中", "已成交", "已取消".
    // Accepting moves an order from kWaiting to kWaitsForCustomer, a card scan on to kInShop.
    enum State : int { kWaiting = 1, kWaitsForCustomer = 2, kInShop = 3, kDone = 4, kCancelled = 5 };
    static constexpr State kStates[] = {kWaiting, kWaitsForCustomer, kInShop, kDone, kCancelled};

    struct Order {
        int64_t id = 0;
        std::string osn, name, stageInfo, showimg;
        int state = kWaiting;
        int64_t shopprice = 0, buycount = 1, couponmoney = 0;
        std::string consignee, mobile, buyerremark;
        double created = 0;
    };

    static void createTable(Database& db);
    // The shop's orders in state (0: any) created in [from, to), newest first.
    static std::vector<Order> page(Database& db, int64_t shopId, int state, double from, double to, int64_t offset,
                                   int64_t limit);
    // Another shop's order is not found.
    static std::optional<Order> find(Database& db, int64_t orderId, int64_t shopId);
    // False when the order was not in state from.
    static bool move(Database& db, int64_t orderId, State from, State to);
    static bool any(Database& db, int64_t shopId);
    static void add(Database& db, int64_t shopId, const Order& order);
};
