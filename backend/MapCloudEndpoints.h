#pragma once
#include "platform/base/Json.h"

#include <optional>
#include <string>

namespace httplib {
class Server;
}
class BackendContext;
class Database;

// The map cloud's geodata table of shop points, keyed by "shopCode".
class MapCloudEndpoints {
public:
    static void install(httplib::Server& server, BackendContext& ctx);
    // A point's stored fields; nothing for an unknown code.
    static std::optional<base::Json> point(Database& db, const std::string& shopCode);
};
