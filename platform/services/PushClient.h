#pragma once
#include "platform/base/Json.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace services {

// The push-notification client. Its own state (alias, badge, device token) lives in
// <data>/Push.json, so the simulator and tests see what the app bound. Completions and custom
// messages arrive on the main thread.
class PushClient {
public:
    static PushClient& shared();

    // Posted on base::NotificationCenter::defaultCenter() with the client as sender and user
    // info {"content": <the message text>}.
    static constexpr const char* kNetworkDidReceiveMessageNotification = "services.push.didReceiveMessage";

    // Alias result codes.
    static constexpr int codeSuccess = 0;
    static constexpr int codeInvalidAlias = 6002;  // longer than maxAliasBytes, control characters, not UTF-8
    static constexpr int codeStoreFailed = 6003;   // the store could not be written
    static constexpr size_t maxAliasBytes = 40;

    using AliasCompletion =
        std::function<void(int code, const std::vector<std::string>& tags, const std::string& alias)>;

    // launchOptions may carry "remoteNotification" (the payload that started the app).
    void setup(const base::Json& launchOptions, const std::string& appKey);
    bool isSetUp() const { return setUp_; }
    // Asks the phone for the notification types (badge 1, sound 2, alert 4) and registers
    // for remote notifications.
    void registerForRemoteNotificationTypes(int types);
    // The token the phone handed over (raw bytes); kept as lower-case hexadecimal.
    void registerDeviceToken(const std::string& bytes);
    std::string deviceToken() const;

    void setBadge(int badge);
    int badge() const;

    // The empty alias unbinds. The completion runs on the main run loop (also on failure).
    void setAlias(const std::string& alias, AliasCompletion completion);
    void setAlias(const std::string& alias) { setAlias(alias, nullptr); }
    std::string alias() const;

    // A remote notification the app received; recorded as delivered.
    void handleRemoteNotification(const base::Json& payload);
    const std::vector<base::Json>& receivedNotifications() const { return received_; }
    // Shows the local notification ({"alertBody": ...}) as a banner over the frontmost window.
    void showLocalNotificationAtFront(const base::Json& notification);
    const std::vector<base::Json>& shownLocalNotifications() const { return shown_; }

    // A custom message from the push service (the simulator's "message" command).
    void deliverCustomMessage(const std::string& content);

    // <data>/Push.json; empty when the data folder is not known.
    static std::filesystem::path storePath();
    // Forgets everything in memory (tests); the store file stays.
    void reset();

    static constexpr double bannerDuration = 3.0;

private:
    PushClient() = default;
    base::Json state() const;
    bool save(const base::Json& state);

    bool setUp_ = false;
    // In memory when no data folder is known; otherwise a mirror of the file at statePath_.
    mutable base::Json memory_ = base::Json::object();
    mutable std::filesystem::path statePath_;
    std::vector<base::Json> received_;
    std::vector<base::Json> shown_;
};

}  // namespace services
