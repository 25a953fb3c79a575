#pragma once

namespace httplib {
class Server;
}
class BackendContext;

// The shop's orders: the lists by state and day, one order's detail, and accepting an order.
// Every request names its shop by token, and only that shop's orders are seen or changed.
class OrderEndpoints {
public:
    static void install(httplib::Server& server, BackendContext& ctx);
};
