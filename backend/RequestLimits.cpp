#include "backend/RequestLimits.h"

#include "backend/ImageStore.h"
#include "backend/Reply.h"
#include "backend/ShopUpload.h"

#include <httplib.h>

bool RequestLimits::admit(const httplib::Request& req, httplib::Response& res) {
    const bool upload = ShopUpload::isUploadPath(req.path);
    // In chunks a body runs as long as the client likes, whatever length it also states.
    if (!req.has_header("Transfer-Encoding") && req.has_header("Content-Length")) {
        if (req.get_header_value<uint64_t>("Content-Length") <= (upload ? ShopUpload::kMaxBody : kMaxFormBody))
            return true;
        Reply::fail(res, upload ? ImageStore::kTooLarge : "请求内容过长");
        return false;
    }
    // Without a length a body runs until the client stops: refused, but for a GET or HEAD, which have none.
    if (!req.has_header("Transfer-Encoding") && (req.method == "GET" || req.method == "HEAD")) return true;
    Reply::fail(res, "请求缺少内容长度");
    return false;
}
