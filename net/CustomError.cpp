/*
 * Sorts a back-end answer. isFailure reads it through LoginCustomModel and counts a retvalue of -1
 * as a failure. On failure, NSDictionary reads the message through ErrorModel and checks it
 * against two fixed lists. A no-data message reports an error silently, and a login-expired
 * message reports an error with the expired flag set. Any other message is shown through showError
 * and then reported as an error. check wraps NSDictionary and collects the two flags into an
 * Outcome.
 */
#include "net/CustomError.h"

#include "net/ErrorModel.h"
#include "net/LoginCustomModel.h"
#include "net/Overlay.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Compared as whole strings, code point for code point: "，"/"！" are not ","/"!".
constexpr std::array<std::string_view, 2> kNoData = {"无此数据!!", "无此数据！!"};
// All variants must be listed, since a message missing only its punctuation still fails the exact
// match.
constexpr std::array<std::string_view, 3> kLoginExpired = {"登录失效，请重新登录消息！!", "登录失效,请重新登录!",
                                                           "登录失效，请重新登录！!"};

template <size_t N>
bool listed(const std::array<std::string_view, N>& list, const std::string& message) {
    return std::find(list.begin(), list.end(), message) != list.end();
}

}  // namespace

bool CustomError::isFailure(const base::Json& answer) {
    auto status = LoginCustomModel::fromJson(answer);
    return status && status->L_retvalue == -1;
}

bool CustomError::isNoDataMessage(const std::string& message) { return listed(kNoData, message); }

bool CustomError::isLoginExpiredMessage(const std::string& message) { return listed(kLoginExpired, message); }

void CustomError::NSDictionary(const base::Json& answer, const std::shared_ptr<ui::View>& view,
                               const Completion& completionBlock) {
    // An empty completion is skipped, so callers may pass none.
    auto report = [&](bool error, bool expired) {
        if (completionBlock) completionBlock(error, expired);
    };
    if (!isFailure(answer)) {
        report(false, false);
        return;
    }
    auto model = ErrorModel::fromJson(answer);
    std::optional<std::string> message = model ? model->L_msg : std::nullopt;
    base::Log::format("model.L_msg ----%@", message);
    // A missing model or message becomes "", which matches neither list, so it is shown as an
    // error with empty text.
    std::string text = message.value_or("");
    if (isNoDataMessage(text)) {
        report(true, false);
    } else if (isLoginExpiredMessage(text)) {
        report(true, true);
    } else {
        showError(text, view);
        report(true, false);
    }
}

CustomError::Outcome CustomError::check(const base::Json& answer, const std::shared_ptr<ui::View>& view) {
    Outcome outcome;
    // The flags are captured by reference into the local outcome, which is returned once
    // NSDictionary is done.
    NSDictionary(answer, view, [&outcome](bool error, bool loginExpired) { outcome = {error, loginExpired}; });
    return outcome;
}
