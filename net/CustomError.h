#pragma once
#include "platform/base/Json.h"

#include <functional>
#include <memory>

namespace ui {
class View;
}

// The reply check: sorts a back-end answer into success, error or expired login.
class CustomError {
public:
    using Completion = std::function<void(bool error, bool loginExpired)>;

    // `answer` null stands for no answer (a success). Other error messages than the silent
    // ones are shown in the error overlay over `view` (null: the frontmost window). The block
    // runs exactly once, before this returns.
    static void NSDictionary(const base::Json& answer, const std::shared_ptr<ui::View>& view,
                             const Completion& completionBlock);

    struct Outcome {
        bool error = false;
        bool loginExpired = false;
    };
    // The same check for callers that branch on the two flags right after it.
    static Outcome check(const base::Json& answer, const std::shared_ptr<ui::View>& view);

    // Whether the answer reports a failed call: "retvalue" read as the check reads it (-1 as
    // a number or as text). For the screens that handle a failed call themselves.
    static bool isFailure(const base::Json& answer);

    static bool isNoDataMessage(const std::string& message);
    static bool isLoginExpiredMessage(const std::string& message);
};
