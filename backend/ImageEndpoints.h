#pragma once

namespace httplib {
class Server;
}
class BackendContext;

// GET of stored pictures: shop pictures, notice pictures and the back office's images.
class ImageEndpoints {
public:
    static void install(httplib::Server& server, BackendContext& ctx);
};
