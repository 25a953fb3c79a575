#include "backend/ChargeEndpoints.h"

#include "backend/BackendContext.h"
#include "backend/BackendCrypto.h"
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

void charge(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    RequestForm form(req);
    auto channel = form.field("channel");
    if (channel != "wx" && channel != "alipay") return refuse(res, "unsupported channel");
    auto amount = form.integer("amount");
    auto& db = ctx.db();
    auto lock = db.lock();
    auto st = db.prepare("SELECT id, cents, state FROM wallet_records WHERE sn = ? AND kind = ?");
    st.bindAll(form.field("order_no"), static_cast<int>(WalletStore::kRecharge));
    if (!st.step()) return refuse(res, "no such order");
    int64_t recordId = st.integer(0), cents = st.integer(1);
    if (st.integer(2) != WalletStore::kRechargeWaiting) return refuse(res, "order already paid");
    if (!amount || *amount != cents) return refuse(res, "amount does not match the order");
    // The id is the charge's only credential, so it must not be guessable.
    std::string id = "ch_" + BackendCrypto::randomHex(12);
    db.prepare("INSERT INTO charges (id, record_id, channel, cents, paid, created) VALUES (?, ?, ?, ?, 0, ?)")
        .bindAll(id, recordId, channel, cents, ctx.now())
        .run();
    Reply::json(res, {{"id", id},
                      {"object", "charge"},
                      {"order_no", form.field("order_no")},
                      {"amount", cents},
                      {"channel", channel},
                      {"paid", false},
                      {"credential", {{"object", "credential"}, {channel, {{"charge", id}}}}}});
}

void confirm(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    RequestForm form(req);
    auto& db = ctx.db();
    auto lock = db.lock();
    auto st = db.prepare(
        "SELECT c.record_id, c.cents, c.paid, r.shop_id FROM charges c JOIN wallet_records r ON r.id = c.record_id "
        "WHERE c.id = ?");
    st.bind(1, form.field("id"));
    if (!st.step()) return refuse(res, "no such charge", 404);
    int64_t recordId = st.integer(0), cents = st.integer(1), shopId = st.integer(3);
    bool paid = st.integer(2) != 0;
    if (!paid) {
        db.exec("BEGIN");
        try {
            db.prepare("UPDATE charges SET paid = 1 WHERE id = ?").bindAll(form.field("id")).run();
            // A second charge for the same order cannot credit it again.
            int changed = db.prepare("UPDATE wallet_records SET state = ?, remark = '成功' WHERE id = ? AND state = ?")
                              .bindAll(static_cast<int>(WalletStore::kRechargeDone), recordId,
                                       static_cast<int>(WalletStore::kRechargeWaiting))
                              .run();
            if (changed == 1) WalletStore::addToBalance(db, shopId, cents);
            db.exec("COMMIT");
        } catch (...) {
            db.exec("ROLLBACK");
            throw;
        }
    }
    Reply::json(res, {{"id", form.field("id")}, {"object", "charge"}, {"paid", true}});
}

}  // namespace

void ChargeEndpoints::install(httplib::Server& server, BackendContext& ctx) {
    server.Post(kChargePath, [&ctx](const auto& req, auto& res) { charge(ctx, req, res); });
    server.Post(kConfirmPath, [&ctx](const auto& req, auto& res) { confirm(ctx, req, res); });
}
