#include "backend/ShopUpload.h"

#include "backend/BackendContext.h"
#include "backend/BackendCrypto.h"
#include "backend/Reply.h"
#include "backend/RequestForm.h"
#include "backend/ShopStore.h"

#include <httplib.h>

std::optional<ShopUpload> ShopUpload::read(BackendContext& ctx, const httplib::Request& req, httplib::Response& res,
                                           size_t randomBytes) {
    RequestForm form(req);
    auto shopId = ctx.requireShop(form, res);
    if (!shopId) return std::nullopt;
    auto code = ShopStore::qrcode(ctx.db(), *shopId);
    if (form.field("shopcode") != code) {
        Reply::fail(res, "店铺编号不符");
        return std::nullopt;
    }
    std::string error;
    auto image = ImageStore::fromUpload(req, error);
    if (!image) {
        Reply::fail(res, error);
        return std::nullopt;
    }
    ShopUpload upload;
    upload.shopId = *shopId;
    upload.name = code + "_" + BackendCrypto::randomHex(randomBytes) + ImageStore::extensionFor(image->contentType);
    upload.image = std::move(*image);
    return upload;
}
