#include "backend/ChargeEndpoints.h"

#include "backend/BackendContext.h"
#include "backend/BackendCrypto.h"
#include "backend/ChargeStore.h"
#include "backend/Database.h"
#include "backend/Reply.h"
#include "backend/RequestForm.h"
#include "backend/WalletStore.h"

#include <httplib.h>

#include <string>

namespace {

// The aggregator answers in its own form, not the app's envelope.
void refuse(httplib::Response& res, const std::string& message, int status = 400) {
    Reply::json(res, {{"error", {{"type", "invalid_request_error"}, {"message", message}}}}, status);
}

base::Json chargeObject(const ChargeStore::Charge& charge, const std::string& orderNo) {
    return {{"id", charge.id},
            {"object", "charge"},
            {"order_no", orderNo},
            {"amount", charge.cents},
            {"channel", charge.channel},
            {"paid", false},
            {"credential", {{"object", "credential"}, {charge.channel, {{"charge", charge.id}}}}}};
}

// One pending charge an order: asked again for the same channel it is answered again, so two
// payments of one order cannot both be taken.
void charge(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    RequestForm form(req);
    auto channel = form.field("channel");
    if (channel != "wx" && channel != "alipay") return refuse(res, "unsupported channel");
    auto amount = form.integer("amount");
    const auto orderNo = form.field("order_no");
    auto& db = ctx.db();
    auto lock = db.lock();
    auto order = WalletStore::rechargeOrder(db, orderNo);
    if (!order) return refuse(res, "no such order");
    if (order->state != WalletStore::kRechargeWaiting) return refuse(res, "order already paid");
    if (!amount || *amount != order->cents) return refuse(res, "amount does not match the order");
    if (auto pending = ChargeStore::pendingFor(db, order->id)) {
        if (pending->channel != channel) return refuse(res, "order has a pending charge");
        return Reply::json(res, chargeObject(*pending, orderNo));
    }
    ChargeStore::Charge made;
    // The id is the charge's only credential, so it must not be guessable.
    made.id = "ch_" + BackendCrypto::randomHex(12);
    made.recordId = order->id;
    made.channel = channel;
    made.cents = order->cents;
    ChargeStore::add(db, made, ctx.now());
    Reply::json(res, chargeObject(made, orderNo));
}

// Credits the order once, with the channel it was paid through. A charge whose order another
// charge has already paid credited nothing, and says so.
void confirm(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    RequestForm form(req);
    auto& db = ctx.db();
    Database::Transaction transaction(db);
    auto charge = ChargeStore::find(db, form.field("id"));
    if (!charge) return refuse(res, "no such charge", 404);
    if (!charge->paid) {
        if (!WalletStore::completeRecharge(db, charge->recordId, charge->channel))
            return refuse(res, "order already paid, this charge was not credited", 409);
        ChargeStore::markPaid(db, charge->id);
        WalletStore::addToBalance(db, charge->shopId, charge->cents);
        transaction.commit();
    }
    Reply::json(res, {{"id", charge->id}, {"object", "charge"}, {"paid", true}});
}

}  // namespace

void ChargeEndpoints::install(httplib::Server& server, BackendContext& ctx) {
    server.Post(kChargePath, [&ctx](const auto& req, auto& res) { charge(ctx, req, res); });
    server.Post(kConfirmPath, [&ctx](const auto& req, auto& res) { confirm(ctx, req, res); });
}
