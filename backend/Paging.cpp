/*
 * Converts the 1-based inclusive startIndex/endIndex into an offset and limit, then replies
 * through Reply.
 */
#include "backend/Paging.h"

#include "backend/Reply.h"
#include "backend/RequestForm.h"

#include <algorithm>

std::optional<RowWindow> Paging::window(const RequestForm& form) {
    auto start = form.integer("startIndex");
    auto end = form.integer("endIndex");
    if (!start || !end || *start < 1 || *end < *start) return std::nullopt;
    // E.g. 5 to 500 gives offset 4 and limit min(496, 100) = 100.
    return RowWindow{*start - 1, std::min<int64_t>(*end - *start + 1, kMaxWindow)};
}

void Paging::answer(httplib::Response& res, const RequestForm& form, const Fetch& fetch, const base::Json& extra) {
    auto win = window(form);
    if (!win) return Reply::fail(res, "分页参数错误");
    base::Json rows = fetch(*win);
    // A non-array result is treated as no data.
    if (!rows.is_array() || rows.empty()) return Reply::noData(res);
    Reply::ok(res, rows, extra);
}
