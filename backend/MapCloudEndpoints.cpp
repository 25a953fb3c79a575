/*
 * Emulates two geodata calls of a map cloud, create and update of a point keyed by shopCode,
 * answering in its status-and-message envelope. Each call first checks the access key, the table
 * id and shopCode. It then stores the request's remaining fields as one JSON object through
 * MapPointStore.
 */
#include "backend/MapCloudEndpoints.h"

#include "backend/BackendContext.h"
#include "backend/MapPointStore.h"
#include "backend/Reply.h"
#include "backend/RequestForm.h"

#include <httplib.h>

namespace {

void answer(httplib::Response& res, int status, const std::string& message, const base::Json& extra = {}) {
    // Extra fields go in first and status and message are set over them, so extra can never change
    // either.
    base::Json body = extra.is_object() ? extra : base::Json::object();
    body["status"] = status;
    body["message"] = message;
    Reply::json(res, body);
}

// The request's own fields: everything but the credentials and the key.
base::Json pointFields(const httplib::Request& req) {
    RequestForm form(req);
    base::Json fields = base::Json::object();
    for (const auto& [name, value] : req.params) {
        if (name == "ak" || name == "geotable_id" || name == "shopCode") continue;
        // Coordinates that parse as numbers are stored as numbers; any other value is kept as
        // sent.
        if (name == "latitude" || name == "longitude") {
            if (auto number = form.number(name)) {
                fields[name] = *number;
                continue;
            }
        }
        fields[name] = value;
    }
    return fields;
}

bool credentialsValid(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    RequestForm form(req);
    // An empty configured key rejects every request, so an absent ak can never match an unset key.
    if (form.field("ak") != ctx.config().mapCloudAccessKey || ctx.config().mapCloudAccessKey.empty()) {
        answer(res, 101, "AK参数不存在或有误");
        return false;
    }
    if (form.field("geotable_id") != ctx.config().mapCloudTableId) {
        answer(res, 3001, "geotable_id不存在");
        return false;
    }
    if (form.field("shopCode").empty()) {
        answer(res, 2, "参数错误:缺少shopCode");
        return false;
    }
    return true;
}

void create(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    if (!credentialsValid(ctx, req, res)) return;
    auto code = RequestForm(req).field("shopCode");
    auto id = MapPointStore::create(ctx.db(), code, pointFields(req), ctx.now());
    // Answers 3002 when the shop code already has a point, because create then adds no row.
    if (!id) return answer(res, 3002, "shopCode已存在");
    answer(res, 0, "成功", {{"id", *id}});
}

void update(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    if (!credentialsValid(ctx, req, res)) return;
    auto code = RequestForm(req).field("shopCode");
    auto& db = ctx.db();
    // The lock spans the read, the merge and the write, so two updates of one code cannot
    // interleave.
    auto lock = db.lock();
    auto stored = MapPointStore::find(db, code);
    if (!stored) return answer(res, 3003, "该shopCode的数据不存在");
    // Sent fields replace stored ones of the same name, and fields not sent keep their stored
    // values.
    stored->update(pointFields(req));
    MapPointStore::update(db, code, *stored, ctx.now());
    answer(res, 0, "成功");
}

}  // namespace

void MapCloudEndpoints::install(httplib::Server& server, BackendContext& ctx) {
    server.Post("/geodata/v3/poi/create", [&ctx](const auto& req, auto& res) { create(ctx, req, res); });
    server.Post("/geodata/v3/poi/update", [&ctx](const auto& req, auto& res) { update(ctx, req, res); });
}
