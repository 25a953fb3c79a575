/*
 * Builds the app's envelopes; ok and fail both send through json.
 */
#include "backend/Reply.h"

#include <httplib.h>

void Reply::ok(httplib::Response& res, const base::Json& msg, const base::Json& extra) {
    // A non-object extra is dropped; retvalue and msg overwrite keys of the same name in extra.
    base::Json body = extra.is_object() ? extra : base::Json::object();
    body["retvalue"] = 0;
    body["msg"] = msg;
    json(res, body);
}

void Reply::fail(httplib::Response& res, const std::string& message) {
    json(res, base::Json{{"retvalue", -1}, {"msg", message}});
}

void Reply::json(httplib::Response& res, const base::Json& body, int status) {
    res.status = status;
    // Compact output; invalid UTF-8 is replaced rather than making dump throw.
    res.set_content(body.dump(-1, ' ', false, base::Json::error_handler_t::replace), "application/json; charset=utf-8");
}
