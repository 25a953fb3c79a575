#pragma once
#include "platform/base/Json.h"
#include "platform/services/ShareParameters.h"
#include "platform/services/SharePlatform.h"

#include <filesystem>
#include <string>
#include <vector>

namespace services {

// The chat app the sharing client hands shares to. It keeps every share it was handed, in
// memory and as one JSON line in <data>/Shares.jsonl, and answers with the outcome the
// simulator or a test chose: sent, failed (with an error text) or cancelled by the user.
class ChatApp {
public:
    enum class Outcome { success, fail, cancel };

    struct Result {
        Outcome outcome = Outcome::success;
        std::string error;  // set when the share failed
    };

    static ChatApp& shared();

    // `error` is the text a failure reports (a default one when empty).
    void setOutcome(Outcome outcome, const std::string& error = {});
    Outcome outcome() const { return outcome_; }

    // A share arriving from the sharing client. Content the app cannot send (a web page
    // without a link, nothing at all) fails whatever the outcome setting.
    Result receive(SharePlatform platform, const ShareParameters::Content& content);

    // One per share received: {"target", "title", "text", "url", "type", "image", "outcome", "error"?}.
    const std::vector<base::Json>& shares() const { return shares_; }
    // <data>/Shares.jsonl; empty when the data folder is not known.
    static std::filesystem::path logPath();
    static const char* outcomeName(Outcome outcome);

    // Outcome success, no shares in memory (tests); the file stays.
    void reset();

    static constexpr const char* defaultError = "微信发送失败,请稍后再试";

private:
    ChatApp() = default;
    void append(const base::Json& record);

    Outcome outcome_ = Outcome::success;
    std::string error_;
    std::vector<base::Json> shares_;
};

}  // namespace services
