/*
 * Stands in for the chat app. receive checks the content, applies the outcome chosen with
 * setOutcome and records every share, whatever its outcome, both in memory and as one line
 * appended to the log file. The outcome, error text and recorded shares live in the singleton and
 * are cleared by reset, while the file is only ever appended to.
 */
#include "platform/services/ChatApp.h"

#include "platform/base/Log.h"
#include "platform/services/DataFolder.h"

#include <fcntl.h>
#include <unistd.h>

namespace services {

namespace {

// Returns the error text for content the app cannot send, or an empty string when it can;
// automatic content passes unchecked.
std::string checkContent(const ShareParameters::Content& content) {
    switch (ShareParameters::resolvedType(content)) {
    case ShareParameters::ContentType::webPage:
        if (content.url.empty()) return "网页分享缺少链接";
        break;
    case ShareParameters::ContentType::image:
        if (!content.image) return "图片分享缺少图片";
        break;
    case ShareParameters::ContentType::text:
        if (content.text.empty() && content.title.empty()) return "分享内容为空";
        break;
    case ShareParameters::ContentType::automatic:
        break;
    }
    return {};
}

}  // namespace

ChatApp& ChatApp::shared() {
    static ChatApp app;
    return app;
}

void ChatApp::setOutcome(Outcome outcome, const std::string& error) {
    outcome_ = outcome;
    error_ = error;
}

ChatApp::Result ChatApp::receive(SharePlatform platform, const ShareParameters::Content& content) {
    Result result;
    std::string problem = checkContent(content);
    // A content problem wins over the outcome setting: a web page without a link fails even when
    // success was chosen.
    if (!problem.empty()) {
        result = {Outcome::fail, problem};
    } else if (outcome_ == Outcome::fail) {
        // A failure set with an empty error text reports defaultError instead.
        result = {Outcome::fail, error_.empty() ? std::string(defaultError) : error_};
    } else {
        // Success and cancel carry no error text, so their record gets no error key.
        result.outcome = outcome_;
    }
    base::Json record = ShareParameters::describe(content);
    record["target"] = static_cast<int>(platform);
    record["outcome"] = outcomeName(result.outcome);
    if (!result.error.empty()) record["error"] = result.error;
    shares_.push_back(record);
    append(record);
    return result;
}

std::filesystem::path ChatApp::logPath() {
    auto dir = DataFolder::path();
    return dir.empty() ? dir : dir / "Shares.jsonl";
}

const char* ChatApp::outcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::success: return "success";
    case Outcome::fail: return "fail";
    case Outcome::cancel: return "cancel";
    }
    // Reached only for a value outside the enumeration.
    return "success";
}

void ChatApp::append(const base::Json& record) {
    auto path = logPath();
    if (path.empty()) return;
    // One write with O_APPEND keeps each line whole even when two writers share the file.
    std::string line = record.dump(-1, ' ', false, base::Json::error_handler_t::replace) + "\n";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    if (fd >= 0) ::close(fd);
    // A failed open or short write is only logged; the share is still in shares_ and the result is
    // unchanged.
    if (!ok) base::Log::write("chat app: cannot record the share in " + path.string());
}

void ChatApp::reset() {
    outcome_ = Outcome::success;
    error_.clear();
    shares_.clear();
}

}  // namespace services
