#pragma once

namespace httplib {
class Server;
}
class BackendContext;

// Login, logout, registration, SMS codes and password resets.
class AccountEndpoints {
public:
    static void install(httplib::Server& server, BackendContext& ctx);
};
