/*
 * Handles the card-scan form of an order update. The card code is looked up to its order, which
 * must belong to the requesting shop. The order then moves from waiting for the customer to in the
 * shop.
 */
#include "backend/CardScan.h"

#include "backend/BackendContext.h"
#include "backend/CardStore.h"
#include "backend/Database.h"
#include "backend/OrderStore.h"
#include "backend/Reply.h"
#include "backend/RequestForm.h"

#include <httplib.h>

namespace {

// Gives the refusal text when the move fails, chosen from the state read with the card; states
// without a case get a general refusal.
std::string stateProblem(int state) {
    switch (state) {
        case OrderStore::kWaiting: return "该订单尚未接单,不能核对";
        case OrderStore::kInShop: return "该贵宾卡的订单已核对过了";
        case OrderStore::kDone: return "该贵宾卡的订单已成交";
        case OrderStore::kCancelled: return "该贵宾卡的订单已取消";
        default: return "该贵宾卡的订单不能核对";
    }
}

}  // namespace

bool CardScan::isScan(const httplib::Request& req) { return !RequestForm(req).field("qrcode").empty(); }

void CardScan::verify(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    RequestForm form(req);
    auto shopId = ctx.requireShop(form, res);
    if (!shopId) return;
    if (form.integer("ostate") != OrderStore::kInShop) return Reply::fail(res, "不支持的订单操作");
    auto& db = ctx.db();
    // Held across the lookup and the move, so the order's state cannot change between them.
    auto lock = db.lock();
    auto card = CardStore::orderFor(db, form.field("qrcode"));
    if (!card) return Reply::fail(res, "无效的贵宾卡,请核对后再扫");
    if (card->shopId != *shopId) return Reply::fail(res, "该贵宾卡不是本店的订单");
    if (!OrderStore::move(db, card->orderId, OrderStore::kWaitsForCustomer, OrderStore::kInShop))
        return Reply::fail(res, stateProblem(card->state));
    Reply::ok(res, std::to_string(card->orderId));
}
