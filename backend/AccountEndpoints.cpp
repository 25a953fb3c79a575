#include "backend/AccountEndpoints.h"

#include "backend/BackendContext.h"
#include "backend/BackendCrypto.h"
#include "backend/Reply.h"
#include "backend/RequestForm.h"
#include "backend/ShopStore.h"
#include "backend/SmsCodeStore.h"
#include "backend/Throttle.h"
#include "backend/TokenStore.h"

#include "platform/base/Log.h"

#include <httplib.h>

#include <algorithm>
#include <optional>

namespace {

constexpr int kMaxCodeAttempts = 5;
// A code now and then: a minute between codes, doubling after each, at most one an hour.
constexpr Throttle::Policy kCodeSends{1, 60, 3600, 3600};
const std::string kBadSign = "签名错误";
const std::string kBadLogin = "账号或密码错误";
const std::string kNotRegistered = "该手机号未注册";
const std::string kTooManyCodes = "验证码发送过于频繁,请稍后再试";

// A hash to check a password against when the number is unknown, so that answer costs the
// same key derivation as a wrong password for a known number.
const std::string& decoyHash() {
    static const std::string hash = BackendCrypto::hashPassword(BackendCrypto::randomHex(8));
    return hash;
}

bool isDigits(const std::string& text, size_t count) {
    return text.size() == count && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isPhoneNumber(const std::string& text) { return isDigits(text, 11); }

void login(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    RequestForm form(req);
    auto account = form.field("account");
    if (!ctx.signatureValid(form, {"account", "password"}, account)) return Reply::fail(res, kBadSign);
    auto& db = ctx.db();
    Throttle guesses(db, Throttle::kGuesses);
    const std::string key = "login:" + account;
    auto turn = Throttle::turn(key);
    if (guesses.wait(key, ctx.now()) > 0) return Reply::fail(res, Throttle::kTooManyGuesses);
    auto plain = ctx.decryptPassword(form.field("password"));
    auto shop = ShopStore::passwordOf(db, account);
    std::optional<int64_t> shopId;
    std::string hash = decoyHash();
    if (shop) shopId = shop->first, hash = shop->second;
    // The same answer, after the same work, for an unknown number and a wrong password, so
    // numbers cannot be probed by the answer or its time.
    bool matches = BackendCrypto::verifyPassword(plain.value_or(""), hash);
    if (!shopId || !plain || !matches) {
        guesses.count(key, ctx.now());
        return Reply::fail(res, kBadLogin);
    }
    guesses.clear(key);
    auto token = BackendCrypto::randomHex(16);
    TokenStore::add(db, token, *shopId, ctx.now());
    Reply::ok(res, ShopStore::loginMessage(db, *shopId), {{"token", token}});
}

void removeToken(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    RequestForm form(req);
    if (!TokenStore::remove(ctx.db(), form.field("token"))) return Reply::loginExpired(res);
    Reply::ok(res, "退出成功");
}

void sendSms(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    RequestForm form(req);
    auto phone = form.field("phone");
    if (!ctx.signatureValid(form, {"phone"}, phone)) return Reply::fail(res, kBadSign);
    if (!isPhoneNumber(phone)) return Reply::fail(res, "请输入正确的11位手机号");
    auto& db = ctx.db();
    auto lock = db.lock();
    if (!ShopStore::idForPhone(db, phone)) return Reply::fail(res, kNotRegistered);
    Throttle sends(db, kCodeSends);
    if (sends.wait("send:" + phone, ctx.now()) > 0) return Reply::fail(res, kTooManyCodes);
    sends.count("send:" + phone, ctx.now());
    auto code = BackendCrypto::randomDigits(6);
    SmsCodeStore::put(db, phone, code, ctx.now() + ctx.config().smsCodeLifetime);
    base::Log::format("[morvela-backend] SMS code for %@: %@", phone, code);
    Reply::ok(res, "验证码已发送,请注意查收");
}

// Checks and uses up the phone's code; on failure answers and returns false. Wrong guesses
// count against the number, not the code, so asking for a new code starts no fresh count.
bool consumeCode(BackendContext& ctx, const std::string& phone, const std::string& code, httplib::Response& res) {
    auto& db = ctx.db();
    Throttle guesses(db, Throttle::kGuesses);
    const std::string key = "code:" + phone;
    // The caller holds the database lock, so the check and the count are one step.
    if (guesses.wait(key, ctx.now()) > 0) return Reply::fail(res, Throttle::kTooManyGuesses), false;
    auto pending = SmsCodeStore::find(db, phone);
    if (!pending) return Reply::fail(res, "请先获取验证码"), false;
    if (ctx.now() > pending->expires) {
        SmsCodeStore::remove(db, phone);
        return Reply::fail(res, "验证码已过期,请重新获取"), false;
    }
    if (!BackendCrypto::constantTimeEquals(pending->code, code)) {
        // A code stops working after a few wrong guesses, and the number's guesses are paced
        // across codes, so six digits cannot be tried through.
        guesses.count(key, ctx.now());
        if (pending->attempts + 1 >= kMaxCodeAttempts)
            SmsCodeStore::remove(db, phone);
        else
            SmsCodeStore::countMiss(db, phone);
        return Reply::fail(res, "验证码错误"), false;
    }
    SmsCodeStore::remove(db, phone);
    guesses.clear(key);
    return true;
}

void resetPassword(BackendContext& ctx, const httplib::Request& req, httplib::Response& res, bool payPassword) {
    RequestForm form(req);
    auto phone = form.field("phone");
    if (!ctx.signatureValid(form, {"password", "phone", "random", "shopid"}, phone)) return Reply::fail(res, kBadSign);
    auto plain = ctx.decryptPassword(form.field("password"));
    if (!plain) return Reply::fail(res, "密码格式错误");
    if (plain->size() != 6) return Reply::fail(res, payPassword ? "提现密码长度为6位" : "密码的长度为6位");
    auto& db = ctx.db();
    auto lock = db.lock();
    auto shopId = ShopStore::idForPhone(db, phone);
    if (!shopId) return Reply::fail(res, kNotRegistered);
    // The app sends the stored shop id as a number's text, which may read "1" or "1.0".
    if (payPassword && form.number("shopid") != static_cast<double>(*shopId)) return Reply::fail(res, "店铺信息不符");
    auto hash = BackendCrypto::hashPassword(*plain);
    // The code is used up only together with the new password taking effect.
    Database::Transaction transaction(db);
    if (!consumeCode(ctx, phone, form.field("random"), res)) return transaction.commit();  // keeps the miss counted
    if (payPassword) {
        ShopStore::setPayPasswordHash(db, *shopId, hash);
        transaction.commit();
        return Reply::ok(res, "提现密码修改成功");
    }
    ShopStore::setPasswordHash(db, *shopId, hash);
    // Sessions opened with the old password end with it.
    TokenStore::removeForShop(db, *shopId);
    transaction.commit();
    Reply::ok(res, "密码重置成功");
}

void registerShop(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    RequestForm form(req);
    auto phone = form.field("contactsphone");
    if (!ctx.signatureValid(form,
                            {"companyname", "contactsname", "contactsphone", "password", "paypass", "promoter",
                             "shopaddress", "shopname", "shopphone"},
                            phone))
        return Reply::fail(res, kBadSign);
    static const char* const kTexts[] = {"shopname", "shopaddress", "shopphone", "contactsname", "companyname", "promoter"};
    if (form.anyLongerThan(kTexts, ShopStore::kMaxTextBytes)) return Reply::fail(res, ShopStore::kTextTooLong);
    ShopStore::NewShop shop;
    shop.phone = phone;
    shop.shopname = form.field("shopname");
    shop.shopaddress = form.field("shopaddress");
    shop.shopphone = form.field("shopphone");
    shop.contactsname = form.field("contactsname");
    shop.companyname = form.field("companyname");
    shop.promoter = form.field("promoter");
    if (shop.shopname.empty() || shop.shopaddress.empty() || shop.shopphone.empty() || shop.contactsname.empty())
        return Reply::fail(res, "主人日理万机,但不要漏填信息呦");
    if (!isPhoneNumber(phone) || !isPhoneNumber(shop.shopphone)) return Reply::fail(res, "手机号错误");
    auto password = ctx.decryptPassword(form.field("password"));
    if (!password || !isDigits(*password, 6)) return Reply::fail(res, "登录密码为六位数字");
    if (!form.field("paypass").empty()) {
        auto pay = ctx.decryptPassword(form.field("paypass"));
        if (!pay || !isDigits(*pay, 6)) return Reply::fail(res, "提现密码为六位数字");
        shop.payPassword = *pay;
    }
    shop.password = *password;
    auto shopId = ShopStore::create(ctx.db(), shop, ctx.now());
    if (!shopId) return Reply::fail(res, "该手机号已注册");
    Reply::ok(res, "注册成功", {{"qrcode", ShopStore::qrcode(ctx.db(), *shopId)}});
}

}  // namespace

void AccountEndpoints::install(httplib::Server& server, BackendContext& ctx) {
    server.Post("/api/Login", [&ctx](const auto& req, auto& res) { login(ctx, req, res); });
    server.Post("/api/RomverToken", [&ctx](const auto& req, auto& res) { removeToken(ctx, req, res); });
    server.Post("/api/SendSMS", [&ctx](const auto& req, auto& res) { sendSms(ctx, req, res); });
    server.Post("/api/UpdatePwd", [&ctx](const auto& req, auto& res) { resetPassword(ctx, req, res, false); });
    server.Post("/api/UpdatePayPwd", [&ctx](const auto& req, auto& res) { resetPassword(ctx, req, res, true); });
    server.Post("/api/Add", [&ctx](const auto& req, auto& res) { registerShop(ctx, req, res); });
}
