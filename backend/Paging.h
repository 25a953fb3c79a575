#pragma once
#include "platform/base/Json.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace httplib {
struct Response;
}
class RequestForm;

// The rows a list request asks for by "startIndex" and "endIndex" (counted from 1, both
// inclusive), as an offset and a limit.
struct RowWindow {
    int64_t offset = 0;  // rows to skip
    int64_t limit = 0;   // rows to take
};

class Paging {
public:
    static constexpr int64_t kMaxWindow = 100;

    // Nothing when either index is missing or not a number, start < 1 or end < start.
    static std::optional<RowWindow> window(const RequestForm& form);

    // Answers the rows that fetch returns for the window: a malformed window is refused, an
    // empty window (past the end) gets the no-data answer, otherwise {"retvalue":0,"msg":[rows]}.
    using Fetch = std::function<base::Json(const RowWindow&)>;
    static void answer(httplib::Response& res, const RequestForm& form, const Fetch& fetch,
                       const base::Json& extra = base::Json::object());
};
