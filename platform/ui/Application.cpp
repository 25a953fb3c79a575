/*
 * Holds the single application object that the simulator drives and the app queries. Every
 * delegate call runs inside guarded, so an exception from the app is logged instead of escaping.
 * The state moves through inactive to active on launch and on return to the front, and to
 * background on leaving. Windows are held by weak pointers and pruned when expired, and URL
 * opening is dispatched to per-scheme handlers. reset clears all of this, and the reset registry
 * calls it.
 */
#include "platform/ui/Application.h"

#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/ResetRegistry.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <malloc.h>
#include <cctype>

namespace ui {

namespace {
std::string schemeOf(const std::string& url) {
    auto colon = url.find(':');
    // No colon, or a colon in first place, means there is no scheme.
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = url.substr(0, colon);
    for (char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

// The app's callbacks never let an exception into the simulator's loop.
template <class F>
void guarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        base::Log::write(std::string(what) + " failed: " + e.what());
    }
}
}  // namespace

Application::Application() {
    // Once for the process that runs the app. The allocator hands blocks over 128 KiB back to
    // the system as they are freed, and trims the heap's top at 128 KiB: each new screen's
    // pictures then fault in fresh pages, which was most of a first frame's time. Up to 32 MiB
    // freed stays for the next screen instead.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
}

Application& Application::shared() {
    // The object is created on first use and never deleted, so no destructor runs for it at exit.
    static Application* app = new Application();
    return *app;
}

void Application::setStatusBarStyle(StatusBarStyle style, bool animated) {
    (void)animated;
    // Setting the same style again does not mark the view tree as changed.
    if (statusBarStyle_ == style) return;
    statusBarStyle_ = style;
    View::markTreeChanged();
}

void Application::holdStatusBarStyle(StatusBarStyle style) {
    ++holds_;
    // Holds are counted, and the latest held style wins while any hold remains.
    heldStyle_ = style;
    View::markTreeChanged();
}

void Application::releaseStatusBarStyle() {
    // An extra release with no hold outstanding is ignored, so the count never goes below zero.
    if (holds_ == 0) return;
    --holds_;
    View::markTreeChanged();
}

void Application::registerSchemeHandler(const std::string& scheme, SchemeHandler handler) {
    // Appending ":" lets the bare scheme pass through schemeOf, so "Tel" is stored as "tel"; an
    // invalid scheme is not registered.
    std::string key = schemeOf(scheme + ":");
    if (key.empty()) return;
    schemeHandlers_[key] = std::move(handler);
}

void Application::unregisterSchemeHandler(const std::string& scheme) { schemeHandlers_.erase(schemeOf(scheme + ":")); }

bool Application::canOpenURL(const std::string& url) const {
    auto scheme = schemeOf(url);
    return !scheme.empty() && schemeHandlers_.count(scheme) > 0;
}

bool Application::openURL(const std::string& url) {
    // The URL is recorded before the lookup, so URLs with no handler are recorded as well.
    openedURLs_.push_back(url);
    auto it = schemeHandlers_.find(schemeOf(url));
    if (it == schemeHandlers_.end() || !it->second) return false;
    // The handler is copied out of the map, so the function being run stays alive even if the
    // handler unregisters itself during the call.
    auto handler = it->second;
    bool handled = false;
    guarded("openURL", [&] { handled = handler(url); });
    return handled;
}

std::vector<std::shared_ptr<Window>> Application::windows() const {
    std::vector<std::shared_ptr<Window>> out;
    for (auto& w : windows_)
        if (auto s = w.lock()) out.push_back(s);
    return out;
}

std::shared_ptr<Window> Application::frontmostWindow() const {
    auto all = windows();
    // The frontmost window is the last live one, or null when every window has expired.
    return all.empty() ? nullptr : all.back();
}

void Application::addWindow(const std::shared_ptr<Window>& window) {
    if (!window) return;
    // Removes expired entries and any earlier entry for the same window, so adding a window again
    // moves it to the front rather than listing it twice.
    std::erase_if(windows_, [&](const std::weak_ptr<Window>& w) {
        auto s = w.lock();
        return !s || s == window;
    });
    windows_.push_back(window);
}

void Application::removeWindow(const Window* window) {
    std::erase_if(windows_, [&](const std::weak_ptr<Window>& w) {
        auto s = w.lock();
        return !s || s.get() == window;
    });
}

void Application::scheduleLocalNotification(const base::Json& notification) {
    localNotifications_.push_back(notification);
}

bool Application::launch(std::shared_ptr<ApplicationDelegate> delegate, const base::Json& options) {
    delegate_ = std::move(delegate);
    // The app is inactive during didFinishLaunching and becomes active only afterwards. If
    // didFinishLaunching throws, ok stays true.
    state_ = ApplicationState::inactive;
    bool ok = true;
    if (auto d = delegate_) {
        guarded("didFinishLaunching", [&] { ok = d->didFinishLaunching(options); });
        state_ = ApplicationState::active;
        guarded("didBecomeActive", [&] { d->didBecomeActive(); });
    } else {
        state_ = ApplicationState::active;
    }
    return ok;
}

void Application::enterBackground() {
    if (state_ == ApplicationState::background) return;
    auto d = delegate_;
    // willResignActive is sent only when leaving the active state; didEnterBackground is sent in
    // both cases.
    if (state_ == ApplicationState::active && d) guarded("willResignActive", [&] { d->willResignActive(); });
    state_ = ApplicationState::background;
    if (d) guarded("didEnterBackground", [&] { d->didEnterBackground(); });
}

void Application::enterForeground() {
    if (state_ != ApplicationState::background) return;
    auto d = delegate_;
    // The app stays inactive while willEnterForeground runs and the notification is posted, and
    // becomes active just before didBecomeActive.
    state_ = ApplicationState::inactive;
    if (d) guarded("willEnterForeground", [&] { d->willEnterForeground(); });
    base::NotificationCenter::defaultCenter().post(willEnterForegroundNotification);
    state_ = ApplicationState::active;
    if (d) guarded("didBecomeActive", [&] { d->didBecomeActive(); });
}

void Application::memoryWarning() {
    if (auto d = delegate_) guarded("didReceiveMemoryWarning", [&] { d->didReceiveMemoryWarning(); });
    std::vector<std::shared_ptr<ViewController>> controllers;
    for (auto& w : windows())
        if (auto root = w->rootViewController()) root->collectHierarchy(controllers);
    for (auto& c : controllers) guarded("didReceiveMemoryWarning", [&] { c->didReceiveMemoryWarning(); });
}

bool Application::openURLFromOutside(const std::string& url, const base::Json& options) {
    auto d = delegate_;
    if (!d) return false;
    bool handled = false;
    guarded("openURL", [&] { handled = d->openURL(url, options); });
    return handled;
}

void Application::deliverRemoteNotification(const base::Json& payload,
                                            std::function<void(BackgroundFetchResult)> completion) {
    auto d = delegate_;
    if (!d) return;
    guarded("didReceiveRemoteNotification", [&] { d->didReceiveRemoteNotification(payload, std::move(completion)); });
}

void Application::deliverLocalNotification(const base::Json& notification) {
    if (auto d = delegate_) guarded("didReceiveLocalNotification", [&] { d->didReceiveLocalNotification(notification); });
}

void Application::deliverDeviceToken(const std::string& token) {
    if (auto d = delegate_) guarded("didRegisterForRemoteNotifications", [&] { d->didRegisterForRemoteNotifications(token); });
}

void Application::reset() {
    // The delegate is released, and windows are forgotten rather than closed.
    delegate_.reset();
    state_ = ApplicationState::inactive;
    badge_ = 0;
    statusBarStyle_ = StatusBarStyle::defaultStyle;
    heldStyle_ = StatusBarStyle::defaultStyle;
    holds_ = 0;
    schemeHandlers_.clear();
    openedURLs_.clear();
    windows_.clear();
    keyWindow_.reset();
    localNotifications_.clear();
    notificationTypes_ = 0;
    registeredForRemote_ = false;
}

}  // namespace ui

namespace {

// Registered during static initialisation so that the registry's ui layer resets the application
// along with the rest.
[[maybe_unused]] const bool registeredReset =
    base::ResetRegistry::add("ui::Application", base::ResetRegistry::Layer::ui, [] {
        ui::Application::shared().reset();
    });

}  // namespace
