#include "backend/ShopEndpoints.h"

#include "backend/BackendContext.h"
#include "backend/BackendCrypto.h"
#include "backend/ImageStore.h"
#include "backend/Reply.h"
#include "backend/RequestForm.h"
#include "backend/ShopStore.h"

#include <httplib.h>

#include <cmath>

namespace {

// The app sends no token with the position (its request carries only the three numbers),
// so the shop id is all there is to check.
void setPosition(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    RequestForm form(req);
    auto shopId = form.number("shopid");
    auto latitude = form.number("latitude");
    auto longitude = form.number("longitude");
    if (!shopId || std::floor(*shopId) != *shopId || !latitude || !longitude || std::fabs(*latitude) > 90 ||
        std::fabs(*longitude) > 180)
        return Reply::fail(res, "定位参数错误");
    auto& db = ctx.db();
    auto lock = db.lock();
    int changed = db.prepare("UPDATE shops SET latitude = ?, longitude = ? WHERE id = ?")
                      .bindAll(*latitude, *longitude, static_cast<int64_t>(*shopId))
                      .run();
    if (changed == 0) return Reply::fail(res, "店铺不存在");
    Reply::ok(res, "定位成功");
}

void uploadShopPicture(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    RequestForm form(req);
    auto shopId = ctx.requireShop(form, res);
    if (!shopId) return;
    auto& db = ctx.db();
    auto code = ShopStore::qrcode(db, *shopId);
    if (form.field("shopcode") != code) return Reply::fail(res, "店铺编号不符");
    std::string error;
    auto image = ImageStore::fromUpload(req, error);
    if (!image) return Reply::fail(res, error);
    auto name = code + "_" + BackendCrypto::randomHex(6) + ImageStore::extensionFor(image->contentType);
    auto lock = db.lock();
    ImageStore::put(db, "Image/shoppic/" + name, image->contentType, image->data);
    db.prepare("UPDATE shops SET picture = ? WHERE id = ?").bindAll(name, *shopId).run();
    Reply::ok(res, "上传成功", {{"picname", name}});
}

}  // namespace

void ShopEndpoints::install(httplib::Server& server, BackendContext& ctx) {
    server.Post("/api/Itude", [&ctx](const auto& req, auto& res) { setPosition(ctx, req, res); });
    server.Post("/api/UpdateKXShoppic", [&ctx](const auto& req, auto& res) { uploadShopPicture(ctx, req, res); });
}
