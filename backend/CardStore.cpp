/*
 * Keeps one card code per order, keyed by the code and removed with its order. issueCards fills in
 * the missing cards. The lookups go from an order to its code, and from a code to the order's id,
 * shop and state.
 */
#include "backend/CardStore.h"

#include "backend/Database.h"

void CardStore::createTable(Database& db) {
    auto lock = db.lock();
    db.exec(R"sql(
CREATE TABLE IF NOT EXISTS cards (
    code TEXT PRIMARY KEY,
    order_id INTEGER NOT NULL UNIQUE REFERENCES orders(id) ON DELETE CASCADE
);
)sql");
}

void CardStore::issueCards(Database& db, const std::string& prefix) {
    auto lock = db.lock();
    // The code is the prefix joined to osn: prefix "VIP" and osn "1001" give "VIP1001". OR IGNORE
    // skips an order whose code is already taken.
    db.prepare("INSERT OR IGNORE INTO cards (code, order_id) SELECT ? || osn, id FROM orders "
               "WHERE id NOT IN (SELECT order_id FROM cards)")
        .bindAll(prefix)
        .run();
}

std::optional<std::string> CardStore::codeForOrder(Database& db, int64_t orderId) {
    auto lock = db.lock();
    auto st = db.prepare("SELECT code FROM cards WHERE order_id = ?");
    st.bindAll(orderId);
    if (!st.step()) return std::nullopt;
    return st.text(0);
}

std::optional<CardStore::CardOrder> CardStore::orderFor(Database& db, const std::string& code) {
    auto lock = db.lock();
    auto st = db.prepare("SELECT orders.id, orders.shop_id, orders.orderstate FROM cards "
                         "JOIN orders ON orders.id = cards.order_id WHERE cards.code = ?");
    st.bindAll(code);
    if (!st.step()) return std::nullopt;
    // The state column comes back as a 64-bit integer and is narrowed to int.
    return CardOrder{st.integer(0), st.integer(1), static_cast<int>(st.integer(2))};
}
