/*
 * Lists, adds and deletes a shop's notice pictures over POST. Each handler first resolves the
 * shop, through requireShop or the upload reader, and works only on that shop's rows. Adding a
 * notice stores its picture in ImageStore under NoticeStore's folder and adds a notice row naming
 * it.
 */
#include "backend/NoticeEndpoints.h"

#include "backend/BackendContext.h"
#include "backend/Database.h"
#include "backend/ImageStore.h"
#include "backend/NoticeStore.h"
#include "backend/Paging.h"
#include "backend/Reply.h"
#include "backend/RequestForm.h"
#include "backend/ShopUpload.h"

#include <httplib.h>

namespace {

void listNotices(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    RequestForm form(req);
    auto shopId = ctx.requireShop(form, res);
    if (!shopId) return;
    // Paging turns the request into a row window and answers with the page the callback returns.
    Paging::answer(res, form, [&](const RowWindow& window) {
        return NoticeStore::page(ctx.db(), *shopId, window.offset, window.limit);
    });
}

void addNotice(BackendContext& ctx, const httplib::Request& req, httplib::Response& res,
               const httplib::ContentReader& reader) {
    auto upload = ShopUpload::read(ctx, req, res, reader, 8);
    if (!upload) return;
    auto& db = ctx.db();
    // The picture and its notice row are written in one transaction and committed together;
    // sweepOrphans later removes notice pictures that no notice names.
    Database::Transaction transaction(db);
    ImageStore::put(db, NoticeStore::kFolder + upload->name, upload->image.contentType, upload->image.data);
    NoticeStore::add(db, upload->shopId, upload->name, ctx.now());
    transaction.commit();
    Reply::ok(res, "上传成功");
}

// Only the token's shop's notices: another shop's id is answered as not found.
void deleteNotice(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    RequestForm form(req);
    auto shopId = ctx.requireShop(form, res);
    if (!shopId) return;
    auto noticeId = form.integer("snid");
    // A missing snid and a notice belonging to another shop get the same answer.
    if (!noticeId || !NoticeStore::remove(ctx.db(), *shopId, *noticeId)) return Reply::fail(res, "图片不存在");
    Reply::ok(res, "删除成功");
}

}  // namespace

void NoticeEndpoints::install(httplib::Server& server, BackendContext& ctx) {
    server.Post("/api/SelectNotice", [&ctx](const auto& req, auto& res) { listNotices(ctx, req, res); });
    // The upload route takes a content reader, so ShopUpload reads the request body itself.
    server.Post(ShopUpload::kNoticePath,
                [&ctx](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
                    addNotice(ctx, req, res, reader);
                });
    server.Post("/api/DeleteNotice", [&ctx](const auto& req, auto& res) { deleteNotice(ctx, req, res); });
}
