#pragma once
#include "platform/base/Json.h"

#include <string>

namespace httplib {
struct Response;
}

// The app's answer envelope: {"retvalue": 0 | -1, "msg": ...} plus named top-level keys.
class Reply {
public:
    static inline const std::string kLoginExpired = "登录失效,请重新登录!";
    static inline const std::string kNoData = "无此数据!!";

    static void ok(httplib::Response& res, const base::Json& msg, const base::Json& extra = base::Json::object());
    static void fail(httplib::Response& res, const std::string& message);
    static void loginExpired(httplib::Response& res) { fail(res, kLoginExpired); }
    static void noData(httplib::Response& res) { fail(res, kNoData); }
    // Any JSON body (map cloud, store lookup).
    static void json(httplib::Response& res, const base::Json& body, int status = 200);
};
