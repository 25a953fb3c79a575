/*
 * Serves stored pictures over GET from two URL families, checking the requested name before it
 * becomes a store key. A name that is not plain gets 400, a path with no picture gets 404, and
 * otherwise the stored bytes are sent with their stored content type.
 */
#include "backend/ImageEndpoints.h"

#include "backend/BackendContext.h"
#include "backend/ImageStore.h"

#include <httplib.h>

#include <sstream>

namespace {

void serve(BackendContext& ctx, const std::string& path, httplib::Response& res) {
    auto image = ImageStore::get(ctx.db(), path);
    if (!image) {
        res.status = 404;
        return;
    }
    res.set_content(image->data, image->contentType.c_str());
}

// "a/b/c.png" when every segment is a plain name.
bool isPlainPath(const std::string& path) {
    std::stringstream in(path);
    std::string segment;
    bool any = false;
    // getline yields no segment after a trailing slash, hence the back() check below. An empty
    // segment from a leading or doubled slash fails isPlainName, and so does ".." by its leading
    // dot.
    while (std::getline(in, segment, '/')) {
        if (!ImageStore::isPlainName(segment)) return false;
        any = true;
    }
    return any && path.back() != '/';
}

}  // namespace

void ImageEndpoints::install(httplib::Server& server, BackendContext& ctx) {
    server.Get(R"(/Image/(shoppic|shop)/(.*))", [&ctx](const httplib::Request& req, httplib::Response& res) {
        std::string name = req.matches[2];
        // Only one level under the folder is allowed: a slash in the name makes it not plain.
        if (!ImageStore::isPlainName(name)) {
            res.status = 400;
            return;
        }
        serve(ctx, "Image/" + std::string(req.matches[1]) + "/" + name, res);
    });
    server.Get(R"(/KXShop/(.*))", [&ctx](const httplib::Request& req, httplib::Response& res) {
        std::string rest = req.matches[1];
        if (!isPlainPath(rest)) {
            res.status = 400;
            return;
        }
        serve(ctx, "KXShop/" + rest, res);
    });
}
