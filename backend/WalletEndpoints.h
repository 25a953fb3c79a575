#pragma once

namespace httplib {
class Server;
}
class BackendContext;

// The shop's wallet: balance, the five record lists, recharge orders, the pay-password check
// and the two withdrawal requests.
class WalletEndpoints {
public:
    static void install(httplib::Server& server, BackendContext& ctx);
};
