#pragma once
#include <optional>
#include <string>

namespace httplib {
class Server;
}
class BackendContext;

// The platform's web pages: agreement, commission rules and the like.
class PageEndpoints {
public:
    static void install(httplib::Server& server, BackendContext& ctx);
    // The HTML of the news page with that number; nothing for an unknown one.
    static std::optional<std::string> newsPage(int number);
};
