#include "backend/CardScan.h"

#include "backend/BackendContext.h"
#include "backend/Database.h"
#include "backend/Reply.h"
#include "backend/RequestForm.h"
#include "backend/SqlStatement.h"

#include <httplib.h>

namespace {

constexpr int64_t kWaitsForCustomer = 2;
constexpr int64_t kVerified = 3;

std::string stateProblem(int64_t state) {
    switch (state) {
        case 1: return "该订单尚未接单,不能核对";
        case 3: return "该贵宾卡的订单已核对过了";
        case 4: return "该贵宾卡的订单已成交";
        case 5: return "该贵宾卡的订单已取消";
        default: return "该贵宾卡的订单不能核对";
    }
}

}  // namespace

void CardScan::createSchema(Database& db) {
    auto lock = db.lock();
    db.exec(R"sql(
CREATE TABLE IF NOT EXISTS cards (
    code TEXT PRIMARY KEY,
    order_id INTEGER NOT NULL UNIQUE REFERENCES orders(id) ON DELETE CASCADE
);
)sql");
}

void CardScan::issueCards(Database& db) {
    auto lock = db.lock();
    db.prepare("INSERT OR IGNORE INTO cards (code, order_id) SELECT ? || osn, id FROM orders "
               "WHERE id NOT IN (SELECT order_id FROM cards)")
        .bindAll(std::string(kCodePrefix))
        .run();
}

std::optional<std::string> CardScan::codeForOrder(Database& db, int64_t orderId) {
    auto lock = db.lock();
    auto st = db.prepare("SELECT code FROM cards WHERE order_id = ?");
    st.bindAll(orderId);
    if (!st.step()) return std::nullopt;
    return st.text(0);
}

bool CardScan::isScan(const httplib::Request& req) { return !RequestForm(req).field("qrcode").empty(); }

void CardScan::verify(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    RequestForm form(req);
    auto shopId = ctx.requireShop(form, res);
    if (!shopId) return;
    if (form.integer("ostate") != kVerified) return Reply::fail(res, "不支持的订单操作");
    auto& db = ctx.db();
    auto lock = db.lock();
    auto st = db.prepare("SELECT orders.id, orders.shop_id, orders.orderstate FROM cards "
                         "JOIN orders ON orders.id = cards.order_id WHERE cards.code = ?");
    st.bindAll(form.field("qrcode"));
    if (!st.step()) return Reply::fail(res, "无效的贵宾卡,请核对后再扫");
    int64_t orderId = st.integer(0);
    if (st.integer(1) != *shopId) return Reply::fail(res, "该贵宾卡不是本店的订单");
    if (st.integer(2) != kWaitsForCustomer) return Reply::fail(res, stateProblem(st.integer(2)));
    db.prepare("UPDATE orders SET orderstate = ? WHERE id = ? AND orderstate = ?")
        .bindAll(kVerified, orderId, kWaitsForCustomer)
        .run();
    Reply::ok(res, std::to_string(orderId));
}
