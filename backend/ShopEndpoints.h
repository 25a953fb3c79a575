#pragma once

namespace httplib {
class Server;
}
class BackendContext;

// The shop's position, picture and profile.
class ShopEndpoints {
public:
    static void install(httplib::Server& server, BackendContext& ctx);
};
