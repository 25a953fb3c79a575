#pragma once

namespace httplib {
class Server;
}
class BackendContext;

// The shop's photo notices: list a window, add a picture, delete one.
class NoticeEndpoints {
public:
    static void install(httplib::Server& server, BackendContext& ctx);
};
