/*
 * Runs a share from the app to the phone's chat app and back. showShareSheet filters the requested
 * targets against the registered ones and hands the choice to share. share checks registration and
 * WeChat readiness, stores the completion in waiting_ under a fresh id, and opens a request URL
 * built by requestURL. The chat app answers on the app's own scheme, and handleOpenURL matches the
 * answer's id to the waiting entry, removes it and reports the outcome. requestURL,
 * parseRequestURL and answerURL are static and touch no state. registerApp must run with a key,
 * and WeChat must be connected and configured, or each share to a WeChat target fails.
 */
#include "platform/services/ShareClient.h"

#include "platform/base/Log.h"
#include "platform/base/ResetRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Str.h"
#include "platform/services/URLQuery.h"
#include "platform/ui/Application.h"

#include <algorithm>
#include <cctype>

namespace services {

namespace {

// True for both WeChat targets; only these go through the connection and configuration check in
// problemWith.
bool isWeChat(SharePlatform p) { return p == SharePlatform::WeChatSession || p == SharePlatform::WeChatTimeline; }

constexpr const char* kRequestPrefix = "weixin://app/";
constexpr const char* kRequestPath = "/sendreq/";
constexpr const char* kAnswerHost = "sendresp";

// Follows the URI scheme rule: a letter first, then letters, digits, '+', '-' or '.'. For example,
// "wx1a" passes, but "1wx" and "" do not.
bool isSchemeName(const std::string& name) {
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    return true;
}

// Reads an unsigned decimal parameter and gives nothing when it is absent, empty, holds any
// non-digit (signs, spaces) or is longer than 19 digits. Nineteen nines is below 2^64−1, so stoull
// cannot overflow here.
std::optional<std::uint64_t> number(const std::map<std::string, std::string>& query, const char* name) {
    auto found = query.find(name);
    if (found == query.end() || found->second.empty() || found->second.size() > 19) return std::nullopt;
    for (char c : found->second)
        if (c < '0' || c > '9') return std::nullopt;
    return std::stoull(found->second);
}

}  // namespace

ShareClient& ShareClient::shared() {
    static ShareClient client;
    return client;
}

// An empty key returns before touching any state, so an earlier registration stays in effect.
void ShareClient::registerApp(const std::string& appKey, const std::vector<SharePlatform>& activePlatforms,
                              ImportHandler onImport, ConfigurationHandler onConfiguration) {
    if (appKey.empty()) {
        base::Log::write("share: registration without an app key; sharing stays off");
        return;
    }
    registered_ = true;
    active_.clear();
    // Unknown is dropped, and duplicates keep their first position: [WeChatSession, Unknown,
    // WeChatSession, WeChatTimeline] becomes [WeChatSession, WeChatTimeline].
    for (auto p : activePlatforms) {
        if (p != SharePlatform::Unknown && std::find(active_.begin(), active_.end(), p) == active_.end()) {
            active_.push_back(p);
        }
    }
    // Each kept target gets the import handler, then the configuration handler, in list order.
    for (auto p : active_) {
        if (onImport) onImport(p);
        if (onConfiguration) onConfiguration(p);
    }
}

void ShareClient::setWeChatConfiguration(const std::string& appId, const std::string& appSecret) {
    weChatAppId_ = appId;
    weChatHasSecret_ = !appSecret.empty();  // the secret itself is not needed on the phone
}

bool ShareClient::isWeChatReady() const { return weChatConnected_ && !weChatAppId_.empty() && weChatHasSecret_; }

// The checks run in this order and the first failure wins; an empty string means the platform can
// be shared to.
std::string ShareClient::problemWith(SharePlatform platform) const {
    if (!registered_) return "分享服务未注册";
    if (std::find(active_.begin(), active_.end(), platform) == active_.end()) return "分享平台未注册";
    if (isWeChat(platform) && !isWeChatReady()) return "微信未配置";
    return {};
}

std::shared_ptr<ShareSheet> ShareClient::showShareSheet(const std::shared_ptr<ui::View>& view,
                                                        const std::vector<SharePlatform>& items,
                                                        const ShareParameters& parameters, Completion completion) {
    // Requested targets that are not registered are dropped, and the rest keep their order. An
    // empty request offers all registered targets.
    std::vector<SharePlatform> targets;
    for (auto p : items.empty() ? active_ : items) {
        if (std::find(active_.begin(), active_.end(), p) != active_.end()) targets.push_back(p);
    }
    if (!view || targets.empty()) {
        // Here the failure is reported at once, unlike in share, which defers it to the run loop.
        if (completion) completion(ShareState::fail, SharePlatform::Unknown, nullptr, nullptr, "没有可分享的平台");
        return nullptr;
    }
    // The sheet holds copies of the parameters and the completion until a choice is made; it
    // reaches the client through shared() rather than capturing this.
    auto sheet = ShareSheet::create(targets, [parameters, completion](std::optional<SharePlatform> chosen) {
        if (!chosen) {
            if (completion) completion(ShareState::cancel, SharePlatform::Unknown, nullptr, nullptr, "");
            return;
        }
        ShareClient::shared().share(*chosen, parameters, completion);
    });
    auto window = view->window();
    sheet->showIn(window ? window : view);
    return sheet;
}

void ShareClient::share(SharePlatform platform, const ShareParameters& parameters, Completion completion) {
    // Begin is reported synchronously before any check, so when a completion is given, a failure
    // is always preceded by begin.
    if (completion) completion(ShareState::begin, platform, nullptr, nullptr, "");
    std::string problem = problemWith(platform);
    auto content = parameters.contentFor(platform);
    if (problem.empty() && !content) problem = "没有可分享的内容";
    if (problem.empty()) {
        // Ids start at 1 and only grow, so each waiting share has its own key. The return scheme
        // is the lowercased WeChat app id.
        ShareRequest request{returnScheme(), nextShare_++, static_cast<int>(platform),
                             ShareParameters::describe(*content)};
        waiting_[request.id] = {platform, request.share, completion};
        auto& app = ui::Application::shared();
        // The chat app answers on the app's own scheme.
        app.registerSchemeHandler(request.returnScheme,
                                  [](const std::string& url) { return ShareClient::shared().handleOpenURL(url); });
        if (app.openURL(requestURL(request))) return;
        // openURL failing means nothing took the request. The waiting entry is removed so no later
        // answer can match it.
        waiting_.erase(request.id);
        problem = "没有安装微信";
    }
    // Even a refusal arrives on a later turn of the loop, as the chat app's answer would.
    report(ShareState::fail, platform, nullptr, problem, completion, true);
}

bool ShareClient::handleOpenURL(const std::string& url) {
    std::string prefix = returnScheme() + "://" + kAnswerHost;
    // Both sides are lowercase, so the scheme and host match in any case. With no app id the
    // scheme is empty and no URL is accepted.
    if (returnScheme().empty() || base::Str::lower(url).rfind(prefix, 0) != 0) return false;
    auto query = URLQuery::parse(url);
    auto id = number(query, "id");
    auto found = id ? waiting_.find(*id) : waiting_.end();
    if (found == waiting_.end()) return false;  // not ours, or answered already
    Waiting waiting = std::move(found->second);
    // The entry is erased before reporting, so a repeated answer with the same id returns false
    // and the completion runs once.
    waiting_.erase(found);
    std::string outcome = query["outcome"];
    // Any outcome other than success or cancel, including a missing one, counts as a failure.
    ShareState state = outcome == "success" ? ShareState::success
                       : outcome == "cancel" ? ShareState::cancel
                                             : ShareState::fail;
    std::string error = state == ShareState::fail ? query["error"] : std::string();
    if (state == ShareState::fail && error.empty()) error = "微信发送失败";
    // Answers are reported synchronously, inside URL handling; the shared entity is passed only on
    // success, and null otherwise.
    report(state, waiting.platform, state == ShareState::success ? waiting.entity : base::Json(nullptr), error,
           waiting.completion, false);
    return true;
}

void ShareClient::report(ShareState state, SharePlatform platform, const base::Json& entity, const std::string& error,
                         const Completion& completion, bool later) {
    // Every error is logged, even when no completion is given.
    if (!error.empty()) base::Log::write("share: failed: " + error);
    if (!completion) return;
    if (!later) {
        completion(state, platform, nullptr, entity, error);
        return;
    }
    // The captures are copies, so the posted call does not depend on the caller's arguments still
    // existing.
    base::RunLoop::main().post([completion, state, platform, entity, error] {
        completion(state, platform, nullptr, entity, error);
    });
}

// Empty until setWeChatConfiguration supplies an app id.
std::string ShareClient::returnScheme() const { return base::Str::lower(weChatAppId_); }

std::string ShareClient::requestURL(const ShareRequest& request) {
    // dump gives compact JSON, leaves non-ASCII text as is, and replaces invalid UTF-8 rather than
    // throwing.
    return kRequestPrefix + request.returnScheme + kRequestPath + "?" +
           URLQuery::build({{"id", std::to_string(request.id)},
                            {"target", std::to_string(request.target)},
                            {"share", request.share.dump(-1, ' ', false, base::Json::error_handler_t::replace)}});
}

std::optional<ShareClient::ShareRequest> ShareClient::parseRequestURL(const std::string& url) {
    std::string prefix = kRequestPrefix;
    if (url.rfind(prefix, 0) != 0) return std::nullopt;
    size_t slash = url.find('/', prefix.size());
    if (slash == std::string::npos || url.compare(slash, std::string(kRequestPath).size(), kRequestPath) != 0)
        return std::nullopt;
    ShareRequest request;
    // The scheme is the segment between the prefix and the next '/', lowercased; an empty segment
    // fails isSchemeName below.
    request.returnScheme = base::Str::lower(url.substr(prefix.size(), slash - prefix.size()));
    auto query = URLQuery::parse(url);
    auto id = number(query, "id");
    auto target = number(query, "target");
    // Targets above 1000 are refused, so the int cast below stays in range.
    if (!isSchemeName(request.returnScheme) || !id || !target || *target > 1000) return std::nullopt;
    request.id = *id;
    request.target = static_cast<int>(*target);
    // A missing or unparsable share becomes JSON null instead of causing the request to be
    // refused.
    request.share = base::JsonText::parse(query["share"]).value_or(base::Json(nullptr));
    return request;
}

std::string ShareClient::answerURL(const std::string& returnScheme, std::uint64_t id, const std::string& outcome,
                                   const std::string& error) {
    std::vector<std::pair<std::string, std::string>> items{{"id", std::to_string(id)}, {"outcome", outcome}};
    if (!error.empty()) items.emplace_back("error", error);
    // The scheme is used exactly as given and is not lowercased here.
    return returnScheme + "://" + kAnswerHost + "?" + URLQuery::build(items);
}

// nextShare_ is left as is, so ids after a reset do not repeat earlier ones. Pending completions
// are dropped without being called.
void ShareClient::reset() {
    registered_ = false;
    active_.clear();
    weChatConnected_ = false;
    weChatAppId_.clear();
    weChatHasSecret_ = false;
    waiting_.clear();
}

}  // namespace services

namespace {

// Runs at static initialization and puts this client's reset in the services layer of the reset
// registry.
[[maybe_unused]] const bool registeredReset =
    base::ResetRegistry::add("services::ShareClient", base::ResetRegistry::Layer::services, [] {
        services::ShareClient::shared().reset();
    });

}  // namespace
