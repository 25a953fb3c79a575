#pragma once
#include "backend/ImageStore.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace httplib {
struct Request;
struct Response;
class ContentReader;
}  // namespace httplib
class BackendContext;

// A picture a shop sends: the token's shop, the shop's own code in "shopcode" and one JPEG or
// PNG part "file" within ImageStore::kMaxUpload, checked in that order. The body is read part
// by part: the token and the code are checked as soon as the picture's part begins (the app
// sends its text fields first, and a picture before them is refused), so a refused upload's
// picture is never kept; what follows a refusal is read and dropped.
class ShopUpload {
public:
    static constexpr const char* kShopPicturePath = "/api/UpdateKXShoppic";
    static constexpr const char* kNoticePath = "/api/KXShopNotice";
    // The picture and its text parts with their headers.
    static constexpr size_t kMaxBody = ImageStore::kMaxUpload + 16 * 1024;

    int64_t shopId = 0;
    // "<shop code>_<randomBytes random hex bytes>.jpg" (or ".png"): never a name from the request.
    std::string name;
    ImageStore::Image image;

    static bool isUploadPath(const std::string& path);

    // On failure, nothing: the answer (expired login, "店铺编号不符", the picture's fault) is written.
    static std::optional<ShopUpload> read(BackendContext& ctx, const httplib::Request& req, httplib::Response& res,
                                          const httplib::ContentReader& reader, size_t randomBytes);
};
