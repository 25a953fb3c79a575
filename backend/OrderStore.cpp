/*
 * Reads and writes the orders table. Every read selects kColumns and orderOf maps each column by
 * position into an Order, so the two lists must stay in the same order. page and find filter by
 * shop, move changes a state only from an expected one, any tells whether a shop has orders, and
 * add inserts one.
 */
#include "backend/OrderStore.h"

#include "backend/Database.h"

namespace {

// The trailing space lets a WHERE clause be appended directly.
constexpr const char* kColumns =
    "SELECT id, osn, name, orderstate, shopprice, buycount, couponmoney, stage_info, showimg, created, consignee, "
    "mobile, buyerremark FROM orders ";

// Column indices 0 to 12 follow kColumns exactly.
OrderStore::Order orderOf(const SqlStatement& st) {

    OrderStore::Order o;
    o.id = st.integer(0);
    o.osn = st.text(1);
    o.name = st.text(2);
    o.state = static_cast<int>(st.integer(3));
    o.shopprice = st.integer(4);
    o.buycount = st.integer(5);
    o.couponmoney = st.integer(6);
    o.stageInfo = st.text(7);
    o.showimg = st.text(8);
    o.created = st.real(9);
    o.consignee = st.text(10);
    o.mobile = st.text(11);
    o.buyerremark = st.text(12);
    return o;
}

}  // namespace

void OrderStore::createTable(Database& db) {
    auto lock = db.lock();
    db.exec(R"sql(
CREATE TABLE IF NOT EXISTS orders (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    shop_id INTEGER NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
    osn TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL DEFAULT '',
    stage_info TEXT NOT NULL DEFAULT '',
    showimg TEXT NOT NULL DEFAULT '',
    orderstate INTEGER NOT NULL,
    shopprice INTEGER NOT NULL DEFAULT 0,
    buycount INTEGER NOT NULL DEFAULT 1,
    couponmoney INTEGER NOT NULL DEFAULT 0,
    consignee TEXT NOT NULL DEFAULT '',
    mobile TEXT NOT NULL DEFAULT '',
    buyerremark TEXT NOT NULL DEFAULT '',
    created REAL NOT NULL
);
CREATE INDEX IF NOT EXISTS orders_by_shop ON orders (shop_id, created);
)sql");
}

std::vector<OrderStore::Order> OrderStore::page(Database& db, int64_t shopId, int state, double from, double to,
                                                int64_t offset, int64_t limit) {
    auto lock = db.lock();
    // Built once. state is bound twice, so 0 makes the first test true and disables the filter,
    // while e.g. 2 keeps only orderstate 2.
    static const std::string sql = std::string(kColumns) +
                                   "WHERE shop_id = ? AND (? = 0 OR orderstate = ?) AND created >= ? AND created < ? "
                                   "ORDER BY created DESC, id DESC LIMIT ? OFFSET ?";
    auto st = db.prepare(sql.c_str());
    st.bindAll(shopId, state, state, from, to, limit, offset);
    std::vector<Order> orders;
    while (st.step()) orders.push_back(orderOf(st));
    return orders;
}

std::optional<OrderStore::Order> OrderStore::find(Database& db, int64_t orderId, int64_t shopId) {
    auto lock = db.lock();
    static const std::string sql = std::string(kColumns) + "WHERE id = ? AND shop_id = ?";
    auto st = db.prepare(sql.c_str());
    st.bindAll(orderId, shopId);
    if (!st.step()) return std::nullopt;
    return orderOf(st);
}

bool OrderStore::move(Database& db, int64_t orderId, State from, State to) {
    auto lock = db.lock();
    // Succeeds only when exactly one row still had state from. A concurrent or repeated move finds
    // no matching row and gets false.
    return db.prepare("UPDATE orders SET orderstate = ? WHERE id = ? AND orderstate = ?")
               .bindAll(static_cast<int>(to), orderId, static_cast<int>(from))
               .run() == 1;
}

bool OrderStore::any(Database& db, int64_t shopId) {
    auto lock = db.lock();
    auto st = db.prepare("SELECT 1 FROM orders WHERE shop_id = ? LIMIT 1");
    st.bind(1, shopId);
    return st.step();
}

// order.id is not written; the table assigns it. osn must be unique across all orders.
void OrderStore::add(Database& db, int64_t shopId, const Order& o) {
    auto lock = db.lock();
    db.prepare("INSERT INTO orders (shop_id, osn, name, stage_info, showimg, orderstate, shopprice, buycount, "
               "couponmoney, consignee, mobile, buyerremark, created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bindAll(shopId, o.osn, o.name, o.stageInfo, o.showimg, o.state, o.shopprice, o.buycount, o.couponmoney,
                 o.consignee, o.mobile, o.buyerremark, o.created)
        .run();
}
