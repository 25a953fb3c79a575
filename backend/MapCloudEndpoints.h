#pragma once

namespace httplib {
class Server;
}
class BackendContext;

// The map cloud's geodata table of shop points, keyed by "shopCode".
class MapCloudEndpoints {
public:
    static void install(httplib::Server& server, BackendContext& ctx);
};
