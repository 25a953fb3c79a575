/*
 * Answers the app store's version lookup: only the configured app identifier gets the current
 * release's version and notes, and any other id gets resultCount 0 and an empty results list.
 */
#include "backend/StoreEndpoints.h"

#include "backend/BackendContext.h"
#include "backend/Reply.h"

#include <httplib.h>

void StoreEndpoints::install(httplib::Server& server, BackendContext& ctx) {
    server.Get("/cn/lookup", [&ctx](const httplib::Request& req, httplib::Response& res) {
        base::Json results = base::Json::array();
        if (req.get_param_value("id") == ctx.config().appStoreIdentifier) {
            auto release = ctx.storeRelease();
            results.push_back({{"version", release.version}, {"releaseNotes", release.releaseNotes}});
        }
        Reply::json(res, {{"resultCount", results.size()}, {"results", results}});
    });
}
