#include "backend/ShopUpload.h"

#include "backend/BackendContext.h"
#include "backend/BackendCrypto.h"
#include "backend/Reply.h"
#include "backend/ShopStore.h"

#include <httplib.h>

#include <algorithm>

namespace {

// Tokens and shop codes are far shorter; a longer one matches nothing.
constexpr size_t kMaxFieldBytes = 256;

// The parts of one upload as they arrive.
class UploadParts {
public:
    UploadParts(BackendContext& ctx, httplib::Response& res, size_t bodyBytes)
        : ctx_(ctx), res_(res), bodyBytes_(bodyBytes) {}

    bool refused() const { return refused_; }
    bool hasPicture() const { return hasPicture_; }
    std::string& picture() { return picture_; }
    std::optional<int64_t> shopId() const { return shopId_; }

    bool begin(const httplib::MultipartFormData& part) {
        current_ = nullptr;
        if (refused_) return true;
        if (part.name == "file") {
            if (hasPicture_) return true;  // the first picture only
            if (!checkShop()) return true;
            hasPicture_ = true;
            current_ = &picture_;
            picture_.reserve(std::min(bodyBytes_, ImageStore::kMaxUpload));
        } else if (part.name == "token" || part.name == "shopcode") {
            std::string& field = part.name == "token" ? token_ : shopCode_;
            if (!field.empty()) return true;  // the first one, as a form's field
            current_ = &field;
        }
        return true;
    }

    bool append(const char* data, size_t length) {
        if (!current_) return true;
        if (current_ == &picture_) {
            if (picture_.size() + length > ImageStore::kMaxUpload) {
                refuse(ImageStore::kTooLarge);
                return true;
            }
        } else if (current_->size() + length > kMaxFieldBytes) {
            current_->assign(1, '\0');  // matches no token and no code
            current_ = nullptr;
            return true;
        }
        current_->append(data, length);
        return true;
    }

    // The token's shop, whose code the upload names; otherwise refused with the reason.
    bool checkShop() {
        if (shopId_) return true;
        auto shop = ctx_.shopForToken(token_);
        if (!shop) return refuse(Reply::kLoginExpired);
        if (shopCode_ != ShopStore::qrcode(ctx_.db(), *shop)) return refuse("店铺编号不符");
        shopId_ = shop;
        return true;
    }

private:
    // The rest of a refused upload is read and dropped: an answer given while the app's HTTP
    // client still sends is lost to it (the connection resets), and the headers have already
    // bounded what is left.
    bool refuse(const std::string& message) {
        Reply::fail(res_, message);
        refused_ = true;
        current_ = nullptr;
        picture_ = std::string();
        return false;
    }

    BackendContext& ctx_;
    httplib::Response& res_;
    size_t bodyBytes_;
    std::string token_, shopCode_, picture_;
    std::string* current_ = nullptr;
    std::optional<int64_t> shopId_;
    bool hasPicture_ = false, refused_ = false;
};

}  // namespace

bool ShopUpload::isUploadPath(const std::string& path) { return path == kShopPicturePath || path == kNoticePath; }

std::optional<ShopUpload> ShopUpload::read(BackendContext& ctx, const httplib::Request& req, httplib::Response& res,
                                           const httplib::ContentReader& reader, size_t randomBytes) {
    UploadParts parts(ctx, res, req.get_header_value<uint64_t>("Content-Length"));
    bool whole = req.is_multipart_form_data() &&
                 reader([&parts](const httplib::MultipartFormData& part) { return parts.begin(part); },
                        [&parts](const char* data, size_t length) { return parts.append(data, length); });
    if (parts.refused() || !parts.checkShop()) {
        res.status = 200;  // the library may have marked the body as bad after the refusal
        return std::nullopt;
    }
    std::string error;
    auto image = whole && parts.hasPicture() ? ImageStore::fromUpload(std::move(parts.picture()), error) : std::nullopt;
    if (!image) {
        Reply::fail(res, error.empty() ? ImageStore::kNoPicture : error);
        return std::nullopt;
    }
    ShopUpload upload;
    upload.shopId = *parts.shopId();
    upload.name = ShopStore::qrcode(ctx.db(), upload.shopId) + "_" + BackendCrypto::randomHex(randomBytes) +
                  ImageStore::extensionFor(image->contentType);
    upload.image = std::move(*image);
    return upload;
}
