#pragma once

namespace httplib {
class Server;
}
class BackendContext;

// The shop's position and picture.
class ShopEndpoints {
public:
    static void install(httplib::Server& server, BackendContext& ctx);
};
