#pragma once
#include "platform/base/Json.h"

#include <filesystem>
#include <string>
#include <vector>

// The phone's chat app. The merchant app reaches it only through URLs: the sharing client
// opens a share request (services::ShareClient::requestURL) and the chat app answers on a later
// turn of the loop by opening the app's own scheme with the outcome. It keeps every share it was
// handed, in memory and as one JSON line in <data>/Shares.jsonl, and answers with the outcome the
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

    // A "weixin:" URL: answers false when it is not a share request.
    bool openURL(const std::string& url);
    // A share as services::ShareParameters::describe writes it, for a target (SharePlatform's
    // number). Content the app cannot send (a web page without a link, nothing at all) fails
    // whatever the outcome setting.
    Result receive(int target, const base::Json& share);

    // One per share received: {"title", "text", "url", "type", "image", "target", "outcome", "error"?}.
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
