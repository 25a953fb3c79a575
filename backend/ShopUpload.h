#pragma once
#include "backend/ImageStore.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib
class BackendContext;

// A picture a shop sends: the token's shop, the shop's own code in "shopcode" and one JPEG or
// PNG part within the size limit (ImageStore::fromUpload), checked in that order.
class ShopUpload {
public:
    int64_t shopId = 0;
    // "<shop code>_<randomBytes random hex bytes>.jpg" (or ".png"): never a name from the request.
    std::string name;
    ImageStore::Image image;

    // On failure, nothing: the answer (expired login, "店铺编号不符", the picture's fault) is written.
    static std::optional<ShopUpload> read(BackendContext& ctx, const httplib::Request& req, httplib::Response& res,
                                          size_t randomBytes);
};
