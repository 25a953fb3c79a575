/*
 * Installs three shop routes. setPosition checks only the three numbers. uploadShopPicture reads
 * the body through ShopUpload::read, then stores the picture and points the shop at it.
 * updateProfile checks the signature, the token, the field lengths and the pay password in that
 * order before writing the seven profile fields.
 */
#include "backend/ShopEndpoints.h"

#include "backend/BackendContext.h"
#include "backend/ImageStore.h"
#include "backend/PayPassword.h"
#include "backend/Reply.h"
#include "backend/RequestForm.h"
#include "backend/ShopStore.h"
#include "backend/ShopUpload.h"
#include "backend/Throttle.h"

#include <httplib.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The profile fields as the app names them, in the order of the columns they update.
const char* const kProfileFields[] = {"shopname", "cnumber", "addr", "cname", "jpnumber", "jpname", "info"};

// The app sends no token with the position (its request carries only the three numbers),
// so the shop id is all there is to check.
void setPosition(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    RequestForm form(req);
    // shopid is read as a number, so "12.0" passes the floor test while 12.5 is refused.
    auto shopId = form.number("shopid");
    auto latitude = form.number("latitude");
    auto longitude = form.number("longitude");
    if (!shopId || std::floor(*shopId) != *shopId || !latitude || !longitude || std::fabs(*latitude) > 90 ||
        std::fabs(*longitude) > 180)
        return Reply::fail(res, "定位参数错误");
    // false when no shop has that id.
    if (!ShopStore::setPosition(ctx.db(), static_cast<int64_t>(*shopId), *latitude, *longitude))
        return Reply::fail(res, "店铺不存在");
    Reply::ok(res, "定位成功");
}

void uploadShopPicture(BackendContext& ctx, const httplib::Request& req, httplib::Response& res,
                       const httplib::ContentReader& reader) {
    auto upload = ShopUpload::read(ctx, req, res, reader, 6);
    if (!upload) return;
    auto& db = ctx.db();
    // The image and the shop's picture name are written in one transaction. The image sits under
    // "Image/shoppic/" while the shop row keeps only the name.
    Database::Transaction transaction(db);
    ImageStore::put(db, "Image/shoppic/" + upload->name, upload->image.contentType, upload->image.data);
    ShopStore::setPicture(db, upload->shopId, upload->name);
    transaction.commit();
    Reply::ok(res, "上传成功", {{"picname", upload->name}});
}

// Signed with the fixed sample number's key (what the app has always sent), and allowed only
// with the shop's pay password.
void updateProfile(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    RequestForm form(req);
    std::vector<std::string> signedNames{"paypass", "token"};
    for (const char* name : kProfileFields) signedNames.emplace_back(name);
    // The signed names are paypass, token and the seven profile fields.
    if (!ctx.signatureValid(form, signedNames, ctx.config().profileSigningNumber)) return Reply::fail(res, "签名错误");
    auto shopId = ctx.requireShop(form, res);
    if (!shopId) return;
    // Lengths are checked before the pay password, so an overlong form costs no guess.
    if (form.anyLongerThan(kProfileFields, ShopStore::kMaxTextBytes)) return Reply::fail(res, ShopStore::kTextTooLong);
    switch (PayPassword::check(ctx, *shopId, form.field("paypass"))) {
        case PayPassword::Check::notSet: return Reply::fail(res, "请先设置提现密码");
        case PayPassword::Check::wrong: return Reply::fail(res, "提现密码错误");
        case PayPassword::Check::tooManyGuesses: return Reply::fail(res, Throttle::kTooManyGuesses);
        case PayPassword::Check::accepted: break;
    }
    auto value = [&form](int i) { return form.field(kProfileFields[i]); };
    // value(i) reads kProfileFields[i], so the braces pass the fields in kProfileFields order.
    ShopStore::setProfile(ctx.db(), *shopId, {value(0), value(1), value(2), value(3), value(4), value(5), value(6)});
    Reply::ok(res, "修改资料成功");
}

}  // namespace

void ShopEndpoints::install(httplib::Server& server, BackendContext& ctx) {
    server.Post("/api/Itude", [&ctx](const auto& req, auto& res) { setPosition(ctx, req, res); });
    server.Post(ShopUpload::kShopPicturePath,
                [&ctx](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
                    uploadShopPicture(ctx, req, res, reader);
                });
    server.Post("/api/KXShopUpdate", [&ctx](const auto& req, auto& res) { updateProfile(ctx, req, res); });
}
