#pragma once

namespace httplib {
class Server;
}
class BackendContext;

// The app store's version lookup.
class StoreEndpoints {
public:
    static void install(httplib::Server& server, BackendContext& ctx);
};
