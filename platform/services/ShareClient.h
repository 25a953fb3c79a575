#pragma once
#include "platform/base/Json.h"
#include "platform/services/ShareParameters.h"
#include "platform/services/SharePlatform.h"
#include "platform/services/ShareSheet.h"
#include "platform/services/ShareState.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace services {

// The social sharing client. The app registers its key and targets once; a share goes
// through the share sheet to the phone's chat app, reached through the application's URL
// handling (a "weixin:" request URL), whose answer comes back on the app's own scheme (the
// WeChat app id) and is reported as the state.
class ShareClient {
public:
    static ShareClient& shared();

    // Called once per WeChat target at registration: the app connects the WeChat library
    // (connectWeChat) and gives the WeChat configuration (setWeChatConfiguration).
    using ImportHandler = std::function<void(SharePlatform)>;
    using ConfigurationHandler = std::function<void(SharePlatform)>;
    void registerApp(const std::string& appKey, const std::vector<SharePlatform>& activePlatforms,
                     ImportHandler onImport = nullptr, ConfigurationHandler onConfiguration = nullptr);
    bool isRegistered() const { return registered_; }
    const std::vector<SharePlatform>& activePlatforms() const { return active_; }
    void connectWeChat() { weChatConnected_ = true; }
    void setWeChatConfiguration(const std::string& appId, const std::string& appSecret);
    // Connected and configured with an app id and a secret.
    bool isWeChatReady() const;

    // state, platform, user data (null here), what was shared (ShareParameters::describe) or
    // null, error text (empty unless failed).
    using Completion = std::function<void(ShareState state, SharePlatform platform, const base::Json& userData,
                                          const base::Json& contentEntity, const std::string& error)>;

    // Shows the sheet over the view's window (the view itself when it is in none). `items`
    // empty: the registered targets. Begin is reported when a target is chosen; the outcome
    // follows on the main run loop; "取消" reports cancel. Answers the sheet, or nullptr when
    // there is no target to offer (fail is reported at once).
    std::shared_ptr<ShareSheet> showShareSheet(const std::shared_ptr<ui::View>& view,
                                               const std::vector<SharePlatform>& items,
                                               const ShareParameters& parameters, Completion completion);
    // A share to one target without the sheet (what a sheet button starts).
    void share(SharePlatform platform, const ShareParameters& parameters, Completion completion);

    // The chat app's answer, opened on the app's own scheme; false when the URL is not one.
    bool handleOpenURL(const std::string& url);

    // Unregistered, nothing connected, no share waiting (tests).
    void reset();

    // What travels to the chat app: the share as ShareParameters::describe writes it, for a
    // target, and where to answer.
    struct ShareRequest {
        std::string returnScheme;
        std::uint64_t id = 0;
        int target = 0;
        base::Json share;
    };
    static std::string requestURL(const ShareRequest& request);
    // Nothing when `url` is not a share request.
    static std::optional<ShareRequest> parseRequestURL(const std::string& url);
    // `outcome` is "success", "fail" or "cancel".
    static std::string answerURL(const std::string& returnScheme, std::uint64_t id, const std::string& outcome,
                                 const std::string& error);

private:
    struct Waiting {
        SharePlatform platform;
        base::Json entity;
        Completion completion;
    };

    ShareClient() = default;
    std::string problemWith(SharePlatform platform) const;
    std::string returnScheme() const;
    void report(ShareState state, SharePlatform platform, const base::Json& entity, const std::string& error,
                const Completion& completion, bool later);

    bool registered_ = false;
    std::vector<SharePlatform> active_;
    bool weChatConnected_ = false;
    std::string weChatAppId_;
    bool weChatHasSecret_ = false;
    std::map<std::uint64_t, Waiting> waiting_;
    std::uint64_t nextShare_ = 1;
};

}  // namespace services
