#pragma once
#include <optional>
#include <string>

namespace httplib {
class Server;
}
class BackendContext;

// What the shop brings to the platform: the promotion banners with their shareable pages, and
// the counts of the members it brought.
class SpreadEndpoints {
public:
    static void install(httplib::Server& server, BackendContext& ctx);
    // The page of banner `number` for the shop; nothing for an unknown banner.
    static std::optional<std::string> page(BackendContext& ctx, int number, std::optional<long long> shopId);
};
