/*
 * Serves the shop wallet's HTTP endpoints on top of WalletStore. Each handler reads the form and
 * resolves the shop from it, returning at once when requireShop yields none. The handlers that
 * request money also check the form's signature, keyed by the shop's phone, before reading any
 * amount. The five record lists share one handler that takes the kind. The two withdrawal routes
 * share one handler that takes a Withdrawal naming its channel, holder field and signed fields.
 */
#include "backend/WalletEndpoints.h"

#include "backend/BackendContext.h"
#include "backend/Money.h"
#include "backend/Paging.h"
#include "backend/PayPassword.h"
#include "backend/Reply.h"
#include "backend/RequestForm.h"
#include "backend/ShopStore.h"
#include "backend/Throttle.h"
#include "backend/WalletStore.h"

#include <httplib.h>

#include <optional>
#include <string>
#include <vector>

namespace {

const std::string kBadSign = "签名错误";
const std::string kNoPayPassword = "不存在支付密码";
const std::string kMalformedAmount = "金额格式不正确";
// The most one recharge may bring: the app lets 10000 and its cents through.
constexpr int64_t kMaxRechargeCents = 1000099;

void balance(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    RequestForm form(req);
    auto shopId = ctx.requireShop(form, res);
    if (!shopId) return;
    Reply::ok(res, {{"shopbalance", Money::text(WalletStore::balance(ctx.db(), *shopId))}});
}

void records(BackendContext& ctx, const httplib::Request& req, httplib::Response& res, int kind) {
    RequestForm form(req);
    auto shopId = ctx.requireShop(form, res);
    if (!shopId) return;
    // Paging turns the form's page into a row window; the kind is passed straight through, and 0
    // selects the whole account.
    Paging::answer(res, form, [&](const RowWindow& window) {
        return WalletStore::page(ctx.db(), *shopId, kind, window.offset, window.limit, ctx.zone());
    });
}

void rechargeOrder(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    RequestForm form(req);
    auto shopId = ctx.requireShop(form, res);
    if (!shopId) return;
    auto& db = ctx.db();
    if (!ctx.signatureValid(form, {"amount", "token"}, ShopStore::phone(db, *shopId))) return Reply::fail(res, kBadSign);
    const auto amount = form.field("amount");
    auto cents = Money::parseCents(amount);
    // An empty amount falls through to the next line and is answered as too small; only non-empty
    // text that does not parse gets the format message.
    if (!cents && !amount.empty()) return Reply::fail(res, kMalformedAmount);
    if (!cents || *cents < 100) return Reply::fail(res, "单次充值金额不小于1元");
    // Bounds in cents: 99 is refused as below 100, 1000099 (10000.99) passes, and 1000100 is
    // refused.
    if (*cents > kMaxRechargeCents) return Reply::fail(res, "单次充值金额最高为10,000元");
    WalletStore::Record order;
    order.kind = WalletStore::kRecharge;
    order.cents = *cents;
    order.state = WalletStore::kRechargeWaiting;
    order.remark = "待支付";
    auto lock = db.lock();
    // order.sn is left empty, so add draws a fresh record number, which is read back by id for the
    // reply.
    auto id = WalletStore::add(db, *shopId, order, ctx.now(), ctx.zone());
    // The amount in fen, the payment channels' unit, so the app hands on a whole number.
    Reply::ok(res, {{"order_no", WalletStore::sn(db, id)}, {"amount", *cents}});
}

void checkPayPassword(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    RequestForm form(req);
    auto shopId = ctx.requireShop(form, res);
    if (!shopId) return;
    // Only whether a hash is stored is reported; no password is read from the form.
    bool exists = ShopStore::payPasswordHash(ctx.db(), *shopId).has_value();
    Reply::ok(res, {{"message", exists ? "存在支付密码" : kNoPayPassword}});
}

struct Withdrawal {
    std::string channel;  // "alipay" or "bank"
    std::string nameField;
    std::vector<std::string> signedFields;
};

void withdraw(BackendContext& ctx, const httplib::Request& req, httplib::Response& res, const Withdrawal& kind) {
    RequestForm form(req);
    auto shopId = ctx.requireShop(form, res);
    if (!shopId) return;
    auto& db = ctx.db();
    if (!ctx.signatureValid(form, kind.signedFields, ShopStore::phone(db, *shopId))) return Reply::fail(res, kBadSign);
    // The pay password is checked before the other fields, so a wrong or throttled guess is
    // answered whatever else the form holds.
    switch (PayPassword::check(ctx, *shopId, form.field("paypass"))) {
        case PayPassword::Check::notSet: return Reply::fail(res, kNoPayPassword);
        case PayPassword::Check::wrong: return Reply::fail(res, "支付密码错误");
        case PayPassword::Check::tooManyGuesses: return Reply::fail(res, Throttle::kTooManyGuesses);
        case PayPassword::Check::accepted: break;
    }
    WalletStore::Record record;
    record.kind = WalletStore::kWithdrawal;
    record.state = WalletStore::kWithdrawalWaiting;
    record.remark = "等待管理员审核";
    record.channel = kind.channel;
    record.account = form.field("swrelevanceno");
    record.holder = form.field(kind.nameField);
    record.bank = form.field("openbank");
    const auto amount = form.field("swmoney");
    // The bank name is required only on the bank channel; the Alipay route neither signs nor
    // requires openbank.
    if (record.account.empty() || record.holder.empty() || amount.empty() ||
        (kind.channel == "bank" && record.bank.empty()))
        return Reply::fail(res, "主人,忘记填东西了");
    auto cents = Money::parseCents(amount);
    if (!cents) return Reply::fail(res, kMalformedAmount);
    if (*cents == 0) return Reply::fail(res, "金额不能为0");
    record.cents = *cents;
    // The balance check, the record and the deduction run in one transaction, so the balance
    // compared is the one deducted from. The early return on too little balance leaves the
    // transaction uncommitted.
    Database::Transaction transaction(db);
    if (*cents > WalletStore::balance(db, *shopId)) return Reply::fail(res, "余额不够");
    WalletStore::add(db, *shopId, record, ctx.now(), ctx.zone());
    // Held from the balance until the review pays it out or gives it back.
    WalletStore::addToBalance(db, *shopId, -*cents);
    transaction.commit();
    Reply::ok(res, "提现申请已提交,等待管理员审核");
}

}  // namespace

void WalletEndpoints::install(httplib::Server& server, BackendContext& ctx) {
    server.Post("/api/ShopBalance", [&ctx](const auto& req, auto& res) { balance(ctx, req, res); });
    const std::pair<const char*, int> lists[] = {
        {"/api/KXShopAccountDetail", 0},
        {"/api/KXShopServiceCharge", WalletStore::kServiceCharge},
        {"/api/KXShopReward", WalletStore::kReward},
        {"/api/KXShopWithdraw", WalletStore::kWithdrawal},
        {"/api/KXShopRecharge", WalletStore::kRecharge},
    };
    for (const auto& list : lists) {
        // kind is copied into each lambda because list lives only for this loop. ctx is captured
        // by reference, so it must outlive the server.
        const auto kind = list.second;
        server.Post(list.first, [&ctx, kind](const auto& req, auto& res) { records(ctx, req, res, kind); });
    }
    server.Post("/api/KXShopOrderinfo", [&ctx](const auto& req, auto& res) { rechargeOrder(ctx, req, res); });
    server.Post("/api/KXShopCheckPayPass", [&ctx](const auto& req, auto& res) { checkPayPassword(ctx, req, res); });
    // Static, so the lambdas below use them without capturing, and the objects last as long as the
    // program.
    static const Withdrawal alipay{"alipay", "alipayname", {"alipayname", "paypass", "swmoney", "swrelevanceno", "token"}};
    static const Withdrawal bank{
        "bank", "bankname", {"bankname", "openbank", "paypass", "swmoney", "swrelevanceno", "token"}};
    server.Post("/api/KXShopWithdrawOrder", [&ctx](const auto& req, auto& res) { withdraw(ctx, req, res, alipay); });
    server.Post("/api/KxShopWithdrawOrders", [&ctx](const auto& req, auto& res) { withdraw(ctx, req, res, bank); });
}
