/*
 * Serves the promotion feature over HTTP: a POST listing the banners with absolute picture and
 * page addresses, a POST giving the shop's member counts, and a GET rendering one banner's
 * shareable HTML page. Both POSTs first go through BackendContext::requireShop and return at once
 * when it yields nothing; the page takes no login and only names the shop given in its query.
 */
#include "backend/SpreadEndpoints.h"

#include "backend/BackendContext.h"
#include "backend/Reply.h"
#include "backend/RequestForm.h"
#include "backend/ShopStore.h"
#include "backend/SpreadStore.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>

namespace {

// The address the app reached us by, so banner and page addresses work from wherever it runs.
std::string baseFor(const httplib::Request& req) {
    std::string host = req.get_header_value("Host");
    bool plain = !host.empty() && host.size() < 256 && std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == ':' || c == '-' || c == '[' || c == ']';
    });
    if (!plain) host = "127.0.0.1:" + std::to_string(req.local_port);
    return "http://" + host;
}

std::string escapeHtml(const std::string& text) {
    std::string out;
    // Works byte by byte: the bytes of UTF-8 Chinese text never equal these five ASCII characters,
    // so they pass unchanged.
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

void spreadList(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    RequestForm form(req);
    if (!ctx.requireShop(form, res)) return;
    const std::string base = baseFor(req);
    base::Json list = base::Json::array();
    for (const auto& banner : SpreadStore::banners()) {
        // One picture address serves both the title image and the content image field.
        std::string picture = base + "/" + SpreadStore::picturePath(banner);
        // The page address carries the literal "{shopid}" text as its query; nothing here fills it
        // in.
        list.push_back({{"sstitle", banner.title},
                        {"sscontent", banner.content},
                        {"sstitleimage", picture},
                        {"sscontentimage", picture},
                        {"ssurl", base + "/api/KXShopSpreadPage/" + std::to_string(banner.number) + "?shopid={shopid}"}});
    }
    Reply::ok(res, list);
}

void memberStatistics(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    RequestForm form(req);
    auto shopId = ctx.requireShop(form, res);
    if (!shopId) return;
    auto counts = SpreadStore::memberCounts(ctx.db(), *shopId, ctx.now(), ctx.zone());
    // Counts travel as text, as the app shows them.
    Reply::ok(res, {{"dayCount", std::to_string(counts.day)},
                    {"weekCount", std::to_string(counts.week)},
                    {"monthCount", std::to_string(counts.month)},
                    {"allCount", std::to_string(counts.all)}});
}

}  // namespace

std::optional<std::string> SpreadEndpoints::page(BackendContext& ctx, int number, std::optional<long long> shopId) {
    const auto& banners = SpreadStore::banners();
    auto banner = std::find_if(banners.begin(), banners.end(), [number](const auto& b) { return b.number == number; });
    if (banner == banners.end()) return std::nullopt;
    // Without a shop id, or for an id whose name is empty, the page simply has no shop line.
    std::string name = shopId ? ShopStore::name(ctx.db(), *shopId) : std::string();
    // Title, content and shop name are all escaped before they go into the page.
    std::string title = escapeHtml(banner->title);
    std::string shop = name.empty() ? std::string() : "<p>推荐店铺:" + escapeHtml(name) + "</p>";
    // The hidden sharetext div holds the title and content joined by "|".
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" +
           title + "</title></head><body><h1>" + title + "</h1><p>" + escapeHtml(banner->content) + "</p>" + shop +
           "<p>扫码注册成为Morvela会员,到店消费享会员价。</p>"
           "<div id=\"sharetext\" style=\"display:none\">" +
           title + "|" + escapeHtml(banner->content) + "</div></body></html>";
}

void SpreadEndpoints::install(httplib::Server& server, BackendContext& ctx) {
    server.Post("/api/ShopSpreadList", [&ctx](const auto& req, auto& res) { spreadList(ctx, req, res); });
    server.Post("/api/KXShopSpreadUsersStatistics",
                [&ctx](const auto& req, auto& res) { memberStatistics(ctx, req, res); });
    server.Get(R"(/api/KXShopSpreadPage/(\d{1,4}))", [&ctx](const httplib::Request& req, httplib::Response& res) {
        RequestForm form(req);
        // The route admits one to four digits, so stoi sees at most 9999 and cannot throw.
        auto html = page(ctx, std::stoi(req.matches[1]), form.integer("shopid"));
        if (!html) {
            // An unknown banner number gets a bare 404 with no body.
            res.status = 404;
            return;
        }
        res.set_content(*html, "text/html; charset=utf-8");
    });
}
