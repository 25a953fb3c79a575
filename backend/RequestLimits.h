#pragma once
#include <cstddef>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

// What a request's body may hold, checked from its headers before any of it is read: an upload
// its picture (ShopUpload::kMaxBody), any other request its form. A body states its length
// (the app's always does); one without a length could run on without end. A refusal is the
// envelope with a clear message, so the app shows why.
class RequestLimits {
public:
    // The largest form the app sends (a profile of seven 400-byte texts and its sign) many times over.
    static constexpr size_t kMaxFormBody = 64 * 1024;

    // Whether the request may be read; otherwise the refusal is in res.
    static bool admit(const httplib::Request& req, httplib::Response& res);
};
