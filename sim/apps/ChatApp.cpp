/*
 * Implements the chat app as one shared instance that takes share requests by URL and answers them
 * by URL. openURL parses the request, receive checks the content, applies the outcome set by
 * setOutcome, keeps the record in shares_ and appends it as a line to the log, and the answer URL
 * is posted to the main run loop. reset, registered at the services layer, restores the default
 * outcome and clears the kept shares.
 */
#include "sim/apps/ChatApp.h"

#include "platform/base/Log.h"
#include "platform/base/ResetRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/services/DataFolder.h"
#include "platform/services/ShareClient.h"
#include "platform/services/URLQuery.h"
#include "platform/ui/Application.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// Returns the string under key, or empty when the key is absent or holds a non-string, so a
// numeric "url" counts as no link.
std::string text(const base::Json& share, const char* key) {
    auto found = share.find(key);
    return found != share.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Returns empty when the share can be sent, else the failure text; only the three listed types are
// checked, and any other or missing type passes. For example {"type":"text","title":"Hi"} passes
// although it has no text.
std::string checkContent(const base::Json& share) {
    std::string type = text(share, "type");
    if (type == "webPage" && text(share, "url").empty()) return "网页分享缺少链接";
    if (type == "image" && !(share.contains("image") && share["image"].is_object())) return "图片分享缺少图片";
    if (type == "text" && text(share, "text").empty() && text(share, "title").empty()) return "分享内容为空";
    return {};
}

}  // namespace

// Built on first call; the constructor is private, so this is the only instance.
ChatApp& ChatApp::shared() {
    static ChatApp app;
    return app;
}

void ChatApp::setOutcome(Outcome outcome, const std::string& error) {
    outcome_ = outcome;
    error_ = error;
}

bool ChatApp::openURL(const std::string& url) {
    auto request = services::ShareClient::parseRequestURL(url);
    if (!request) return false;
    Result result;
    // A share that is not a JSON object fails here without reaching receive, so it is neither kept
    // nor logged.
    if (request->share.is_object()) {
        result = receive(request->target, request->share);
    } else {
        result = {Outcome::fail, "分享内容无法读取"};
    }
    // The answer comes back as the app's own URL once the chat app has been shown.
    std::string answer = services::ShareClient::answerURL(request->returnScheme, request->id,
                                                          outcomeName(result.outcome), result.error);
    // Posting lets openURL return true to its caller first; the answer is opened on a later turn
    // of the loop.
    base::RunLoop::main().post([answer] { ui::Application::shared().openURL(answer); });
    return true;
}

ChatApp::Result ChatApp::receive(int target, const base::Json& share) {
    Result result;
    // The content check comes before the outcome setting, so unsendable content fails even when
    // the setting is success or cancel.
    std::string problem = checkContent(share);
    if (!problem.empty()) {
        result = {Outcome::fail, problem};
    } else if (outcome_ == Outcome::fail) {
        result = {Outcome::fail, error_.empty() ? std::string(defaultError) : error_};
    } else {
        // Success and cancel carry no error text.
        result.outcome = outcome_;
    }
    // The record is a copy; "target", "outcome" and "error" overwrite any keys of those names in
    // the share.
    base::Json record = share;
    record["target"] = target;
    record["outcome"] = outcomeName(result.outcome);
    if (!result.error.empty()) record["error"] = result.error;
    shares_.push_back(record);
    append(record);
    return result;
}

std::filesystem::path ChatApp::logPath() {
    auto dir = services::DataFolder::path();
    // An empty path means no data folder; append then writes nothing.
    return dir.empty() ? dir : dir / "Shares.jsonl";
}

const char* ChatApp::outcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::success: return "success";
    case Outcome::fail: return "fail";
    case Outcome::cancel: return "cancel";
    }
    // Reached only by a value outside the enum.
    return "success";
}

void ChatApp::append(const base::Json& record) {
    auto path = logPath();
    if (path.empty()) return;
    // One write with O_APPEND keeps each line whole even when two writers share the file.
    std::string line = record.dump(-1, ' ', false, base::Json::error_handler_t::replace) + "\n";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // A short write counts as failure, as does a failed open.
    bool ok = fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    if (fd >= 0) ::close(fd);
    if (!ok) base::Log::write("chat app: cannot record the share in " + path.string());
}

void ChatApp::reset() {
    outcome_ = Outcome::success;
    error_.clear();
    shares_.clear();
}

namespace {

// Registered during static initialisation; only the side effect of add matters, hence
// maybe_unused.
[[maybe_unused]] const bool registeredReset =
    base::ResetRegistry::add("ChatApp", base::ResetRegistry::Layer::services, [] { ChatApp::shared().reset(); });

}  // namespace
