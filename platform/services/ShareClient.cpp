#include "platform/services/ShareClient.h"

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/services/ChatApp.h"

#include <algorithm>

namespace services {

namespace {

bool isWeChat(SharePlatform p) { return p == SharePlatform::WeChatSession || p == SharePlatform::WeChatTimeline; }

}  // namespace

ShareClient& ShareClient::shared() {
    static ShareClient client;
    return client;
}

void ShareClient::registerApp(const std::string& appKey, const std::vector<SharePlatform>& activePlatforms,
                              ImportHandler onImport, ConfigurationHandler onConfiguration) {
    if (appKey.empty()) {
        base::Log::write("share: registration without an app key; sharing stays off");
        return;
    }
    registered_ = true;
    active_.clear();
    for (auto p : activePlatforms) {
        if (p != SharePlatform::Unknown && std::find(active_.begin(), active_.end(), p) == active_.end()) {
            active_.push_back(p);
        }
    }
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

std::string ShareClient::problemWith(SharePlatform platform) const {
    if (!registered_) return "分享服务未注册";
    if (std::find(active_.begin(), active_.end(), platform) == active_.end()) return "分享平台未注册";
    if (isWeChat(platform) && !isWeChatReady()) return "微信未配置";
    return {};
}

std::shared_ptr<ShareSheet> ShareClient::showShareSheet(const std::shared_ptr<ui::View>& view,
                                                        const std::vector<SharePlatform>& items,
                                                        const ShareParameters& parameters, Completion completion) {
    std::vector<SharePlatform> targets;
    for (auto p : items.empty() ? active_ : items) {
        if (std::find(active_.begin(), active_.end(), p) != active_.end()) targets.push_back(p);
    }
    if (!view || targets.empty()) {
        if (completion) completion(ShareState::fail, SharePlatform::Unknown, nullptr, nullptr, "没有可分享的平台");
        return nullptr;
    }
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
    if (completion) completion(ShareState::begin, platform, nullptr, nullptr, "");
    std::string problem = problemWith(platform);
    auto content = parameters.contentFor(platform);
    if (problem.empty() && !content) problem = "没有可分享的内容";

    ShareState state = ShareState::fail;
    base::Json entity = nullptr;
    std::string error = problem;
    if (problem.empty()) {
        auto result = ChatApp::shared().receive(platform, *content);
        error = result.error;
        switch (result.outcome) {
        case ChatApp::Outcome::success: state = ShareState::success; break;
        case ChatApp::Outcome::fail: state = ShareState::fail; break;
        case ChatApp::Outcome::cancel: state = ShareState::cancel; break;
        }
        if (state == ShareState::success) entity = ShareParameters::describe(*content);
    }
    if (!error.empty()) base::Log::write("share: failed: " + error);
    if (!completion) return;
    // The answer comes back from the chat app, so it arrives on a later turn of the loop.
    base::RunLoop::main().post([completion, state, platform, entity, error] {
        completion(state, platform, nullptr, entity, error);
    });
}

void ShareClient::reset() {
    registered_ = false;
    active_.clear();
    weChatConnected_ = false;
    weChatAppId_.clear();
    weChatHasSecret_ = false;
}

}  // namespace services
