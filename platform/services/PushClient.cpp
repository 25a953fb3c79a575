/*
 * Implements the push client. Its lasting part (device token, badge, alias) is a JSON store in the
 * data folder, mirrored in memory. Its per-run part (received and shown notifications, the set-up
 * flag) lives only in memory. Every accessor goes through state(), which reloads the store when
 * storePath() changes. Every setter copies that object, edits it and passes it to save(), which
 * updates the mirror only after the write succeeds. Alias completions and custom messages are
 * handed to the main thread.
 */
#include "platform/services/PushClient.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/Bundle.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/ResetRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/services/DataFolder.h"
#include "platform/services/NotificationBanner.h"
#include "platform/ui/Application.h"

namespace services {

namespace {

bool validAlias(const std::string& alias) {
    // The limit counts bytes, not characters: 40 bytes hold 13 three-byte CJK characters. The
    // empty alias passes this check and means unbind.
    if (alias.size() > PushClient::maxAliasBytes) return false;
    for (unsigned char c : alias) {
        // Rejects C0 control bytes and DEL; bytes 0x80 and up pass here and are left to the UTF-8
        // check.
        if (c < 0x20 || c == 0x7F) return false;
    }
    // Dumping with the default error handler throws on text that is not UTF-8, and that exception
    // becomes a refusal.
    try {
        (void)base::Json(alias).dump();  // refuses text that is not UTF-8
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        // High nibble first, so byte 0xA5 becomes "a5" and the output is always twice the input's
        // length.
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

std::string alertText(const base::Json& notification) {
    auto it = notification.find("alertBody");
    // A missing or non-string alertBody gives empty text, which suppresses the banner.
    if (it != notification.end() && it->is_string()) return it->get<std::string>();
    return {};
}

}  // namespace

PushClient& PushClient::shared() {
    static PushClient client;
    return client;
}

std::filesystem::path PushClient::storePath() {
    auto dir = DataFolder::path();
    // With no data folder the path stays empty and the state lives only in memory_.
    return dir.empty() ? dir : dir / "Push.json";
}

base::Json PushClient::state() const {
    auto path = storePath();
    // Reloads only when the path differs from the one last loaded or saved. Otherwise the mirror
    // answers, so a change made to the file by others is not seen until the path changes.
    if (path != statePath_) {
        statePath_ = path;
        // Starts empty, so an empty path, a missing file and a damaged file all begin from a fresh
        // state.
        memory_ = base::Json::object();
        if (!path.empty()) {
            if (auto text = base::AtomicFile::read(path)) {
                if (auto parsed = base::JsonText::parseObject(*text)) {
                    memory_ = *parsed;
                } else {
                    base::Log::write("push: the store is damaged; starting afresh");
                    // A store that does not parse as a JSON object is moved aside, so it is kept
                    // but no longer read.
                    base::AtomicFile::moveAside(path);
                }
            }
        }
    }
    return memory_;
}

bool PushClient::save(const base::Json& state) {
    auto path = storePath();
    // The replace handler substitutes invalid UTF-8 instead of throwing during the dump. With an
    // empty path nothing is written and the save counts as a success.
    if (!path.empty() && !base::AtomicFile::write(path, state.dump(2, ' ', false, base::Json::error_handler_t::replace) + "\n")) {
        base::Log::write("push: cannot write the store " + path.string());
        return false;
    }
    // The mirror changes only after a successful write, so a failed save leaves memory matching
    // the file.
    statePath_ = path;
    memory_ = state;
    return true;
}

void PushClient::setup(const base::Json& launchOptions, const std::string& appKey) {
    // An empty app key leaves the client off, yet a launch notification is still recorded below.
    setUp_ = !appKey.empty();
    if (!setUp_) base::Log::write("push: set-up without an app key; the client stays off");
    if (launchOptions.is_object()) {
        auto it = launchOptions.find("remoteNotification");
        if (it != launchOptions.end() && it->is_object()) handleRemoteNotification(*it);
    }
}

void PushClient::registerForRemoteNotificationTypes(int types) {
    auto& app = ui::Application::shared();
    // Only the low three bits are passed on, so types 0x0F becomes 7.
    app.registerUserNotificationSettings(types & 7);
    app.registerForRemoteNotifications();
}

void PushClient::registerDeviceToken(const std::string& bytes) {
    auto s = state();
    s["deviceToken"] = hex(bytes);
    save(s);
}

std::string PushClient::deviceToken() const {
    auto s = state();
    auto it = s.find("deviceToken");
    return it != s.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void PushClient::setBadge(int badge) {
    // Negative badges clamp to 0.
    badge = badge < 0 ? 0 : badge;
    // Every launch clears the badge before its first frame: the store is written only when
    // the badge really changes (none stored counts as 0).
    if (badge == this->badge()) return;
    auto s = state();
    s["badge"] = badge;
    save(s);
}

int PushClient::badge() const {
    auto s = state();
    auto it = s.find("badge");
    return it != s.end() && it->is_number_integer() ? it->get<int>() : 0;
}

void PushClient::setAlias(const std::string& alias, AliasCompletion completion) {
    // The code stays success only when the alias is valid and the store write succeeds.
    int code = codeSuccess;
    if (!validAlias(alias)) {
        code = codeInvalidAlias;
    } else {
        auto s = state();
        if (alias.empty()) {
            // Erases the key instead of storing an empty string, so the file holds no alias and
            // alias() reports empty.
            s.erase("alias");
        } else {
            s["alias"] = alias;
        }
        if (!save(s)) code = codeStoreFailed;
    }
    if (code != codeSuccess) base::Log::format("push: alias not bound (code %d)", code);
    if (!completion) return;
    // Posted rather than called, so the completion runs later on the main run loop even when
    // setAlias is already on it. The tag list it receives is always empty.
    base::RunLoop::main().post([completion = std::move(completion), code, alias] {
        completion(code, {}, alias);
    });
}

std::string PushClient::alias() const {
    auto s = state();
    auto it = s.find("alias");
    return it != s.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void PushClient::handleRemoteNotification(const base::Json& payload) {
    // Appended in arrival order, duplicates included; it is not stored on disk and is cleared by
    // reset.
    received_.push_back(payload);
}

void PushClient::showLocalNotificationAtFront(const base::Json& notification) {
    // Recorded even when there is no body and no banner is shown.
    shown_.push_back(notification);
    std::string body = alertText(notification);
    if (body.empty()) return;
    // The banner title is the bundle's display name.
    std::string title = base::Bundle::main().stringForKey("CFBundleDisplayName");
    NotificationBanner::show(title, body, bannerDuration);
}

void PushClient::deliverCustomMessage(const std::string& content) {
    // Captures the content by copy, so the caller's string may be gone before the main thread
    // posts.
    auto post = [content] {
        base::NotificationCenter::defaultCenter().post(kNetworkDidReceiveMessageNotification, &PushClient::shared(),
                                                       base::Json{{"content", content}});
    };
    base::DispatchQueue::runOnMain(post);
}

void PushClient::reset() {
    // The store file is untouched; clearing statePath_ makes the next state() read it from disk
    // again.
    setUp_ = false;
    memory_ = base::Json::object();
    statePath_.clear();
    received_.clear();
    shown_.clear();
}

}  // namespace services

namespace {

// Registered with the services layer of the reset registry, so each reset empties the shared
// client's memory.
[[maybe_unused]] const bool registeredReset =
    base::ResetRegistry::add("services::PushClient", base::ResetRegistry::Layer::services, [] {
        services::PushClient::shared().reset();
    });

}  // namespace
