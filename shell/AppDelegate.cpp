/*
 * Launches the app and answers its life-cycle, alert and notification callbacks. At launch it
 * chooses the first root by comparing the stored version with the bundle's, sets up services,
 * starts observing custom push messages and schedules the store version check, then shows the
 * window last. The check runs on a later turn of the main loop and reports through
 * showStoreAnswer, whose alert, like the push alert, comes back to alertView, told apart by tag.
 * isLogin_ (set at launch, cleared by sign-in or return to the foreground) and oid_ (set by each
 * custom message) steer how a notification is routed.
 */
#include "shell/AppDelegate.h"

#include "net/ReplyMsg.h"
#include "shell/ShellRoutes.h"
#include "net/Session.h"

#include "account/LoginViewController.h"
#include "shell/GuidePageViewController.h"
#include "shell/PushModel.h"
#include "shell/QELJPushHelper.h"
#include "orders/DetailOrderViewController.h"
#include "app/WebViewController.h"
#include "net/OrderModel.h"
#include "net/Overlay.h"
#include "platform/base/Bundle.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/base/Model.h"
#include "platform/base/Str.h"
#include "platform/services/HttpClient.h"
#include "platform/services/ImageLoader.h"
#include "platform/services/MapManager.h"
#include "platform/services/PaymentClient.h"
#include "platform/services/PushClient.h"
#include "platform/services/ShareClient.h"
#include "platform/services/StatisticsClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

std::string bundleString(const char* key) { return base::Bundle::main().stringForKey(key); }

std::string appVersion() { return bundleString("CFBundleShortVersionString"); }

// The bundle value counts only as a positive number: a missing value, a string or 0 all give
// kStoreLookupTimeout.
double storeLookupLimit() {
    auto limit = base::Bundle::main().infoDictionary().value("StoreLookupTimeout", base::Json());
    return limit.is_number() && limit.get<double>() > 0 ? limit.get<double>() : AppDelegate::kStoreLookupTimeout;
}

// Clears both the app icon's badge and the push client's badge.
void clearBadges() {
    ui::Application::shared().setApplicationIconBadgeNumber(0);
    services::PushClient::shared().setBadge(0);
}

}  // namespace

AppDelegate::~AppDelegate() {
    base::Log::write("注销观察者");
    messageObserver_.reset();
}

// Null when there is no delegate or it is another type.
std::shared_ptr<AppDelegate> AppDelegate::current() {
    return std::dynamic_pointer_cast<AppDelegate>(ui::Application::shared().delegate());
}

bool AppDelegate::didFinishLaunching(const base::Json& options) {
    ShellRoutes::install();
    manager_ = std::make_shared<services::MapManager>();
    if (!manager_->start(bundleString("MapServiceKey"))) base::Log::write("manager start failed!");

    window_ = ui::Window::create(ui::Screen::main().bounds());
    // isLogin_ starts true; the guide branch clears it at once, and the login branch clears it
    // only when the login callback reports a sign-in.
    isLogin_ = true;

    // A detail screen opened from a notification in an earlier run must not steer this one.
    Session::push.set("");

    auto stored = Session::oldversion.optionalValue();
    // A stored version equal to this build's opens the login screen; none stored or a different
    // one shows the guide pages, whose last button stores the version.
    if (stored && *stored == appVersion()) {
        auto login = LoginViewController::create();
        login->view()->setBackgroundColor(ui::Color::whiteColor());
        std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
        login->returnBool([weakSelf](bool loggedIn) {
            if (auto s = weakSelf.lock(); s && loggedIn) s->isLogin_ = false;
        });
        window_->setRootViewController(ui::NavigationController::create(login));
    } else {
        window_->setRootViewController(GuidePageViewController::create());
        isLogin_ = false;
    }

    clearBadges();

    // A weak capture, so the observer never keeps the delegate alive.
    std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    messageObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        services::PushClient::kNetworkDidReceiveMessageNotification, nullptr,
        [weakSelf](const base::Notification& note) {
            if (auto s = weakSelf.lock()) s->networkDidReceiveMessage(note);
        });

    QELJPushHelper::setupWithOptions(options);
    // Only schedules the check; launch does not wait for it.
    chackVase();

    auto& share = services::ShareClient::shared();
    share.registerApp(
        bundleString("SharingAppKey"),
        {services::SharePlatform::WeChatSession, services::SharePlatform::WeChatTimeline},
        [](services::SharePlatform platform) {
            // Both callbacks act only for the two WeChat platforms: the first connects, the second
            // sets the app id and secret from the bundle.
            if (platform == services::SharePlatform::WeChatSession || platform == services::SharePlatform::WeChatTimeline)
                services::ShareClient::shared().connectWeChat();
        },
        [](services::SharePlatform platform) {
            if (platform == services::SharePlatform::WeChatSession || platform == services::SharePlatform::WeChatTimeline)
                services::ShareClient::shared().setWeChatConfiguration(bundleString("WeChatAppId"),
                                                                       bundleString("WeChatAppSecret"));
        });

    auto& keyboard = ui::KeyboardManager::shared();
    keyboard.setEnable(true);
    keyboard.setShouldResignOnTouchOutside(true);
    keyboard.setEnableAutoToolbar(true);
    keyboard.setShouldToolbarUsesTextFieldTintColor(true);

    auto& statistics = services::StatisticsClient::shared();
    statistics.start(bundleString("StatisticsAppKey"), bundleString("StatisticsChannel"));
    statistics.setLogEnabled(false);
    statistics.setCrashReportEnabled(true);

    // Shown last, after the root is set, so the root receives its appearance calls here.
    window_->makeKeyAndVisible();
    return true;
}

void AppDelegate::chackVase() {
    std::string localVersion = appVersion();
    std::string url = base::Bundle::joinURL(bundleString("StoreLookupBaseURL"),
                                            "cn/lookup?id=" +
                                                services::HttpClient::percentEncode(bundleString("AppStoreIdentifier")));
    std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    // The phone waits for this answer without a limit of its own; here the launch goes on and
    // the answer is handled when it arrives, within the limit. The request (and the HTTP stack
    // it is the first to wake) goes out on the loop's next turn, after the window has shown.
    services::HttpOptions options;
    options.timeout = storeLookupLimit();
    options.maxBodyBytes = services::HttpOptions::jsonAnswerBytes;
    // Captures are copies; if the delegate is gone by the next turn, no request goes out.
    base::DispatchQueue::main().async([weakSelf, url, localVersion, options] {
        if (!weakSelf.lock()) return;
        services::HttpClient::shared().get(
            url,
            [weakSelf, localVersion](const services::HttpResponse& response) {
                // Our own limit ran out, not the network: a slow store is no reason to say offline.
                if (response.error.kind == services::HttpErrorKind::TimedOut) {
                    base::Log::format("store lookup: no answer within the time limit (%@)", response.error.text);
                    return;
                }
                // noData is true only for failures with no HTTP status; a bad status gives noData
                // false and an empty body, which showStoreAnswer logs as having no version instead
                // of showing the offline message.
                bool noData = !response.ok() && response.error.kind != services::HttpErrorKind::BadStatus;
                // A refusal (5xx) carries no version, whatever its body says.
                std::string body = response.ok() ? response.body : std::string();
                if (auto s = weakSelf.lock()) s->showStoreAnswer(localVersion, noData, body);
            },
            options);
    });
}

void AppDelegate::showStoreAnswer(const std::string& localVersion, bool noData, const std::string& body) {
    if (noData) {
        showError("没网还想调戏我");
        return;
    }
    base::Json answer;
    // An empty body gives a null answer without a log line; other text that is not JSON is logged.
    if (auto parsed = base::JsonText::parse(body))
        answer = std::move(*parsed);
    else if (!body.empty())
        base::Log::format("hsUpdateAppError:%@", std::string("the answer is not JSON"));
    const base::Json* first = nullptr;
    // The version is read only from a first result that is an object in a non-empty "results"
    // array.
    if (answer.is_object()) {
        auto results = answer.find("results");
        if (results != answer.end() && results->is_array() && !results->empty() && results->front().is_object())
            first = &results->front();
    }
    std::optional<std::string> storeVersion;
    if (first) {
        auto version = first->find("version");
        if (version != first->end() && (version->is_string() || version->is_number()))
            storeVersion = version->is_string() ? version->get<std::string>() : base::describe(*version);
    }
    if (!storeVersion) {
        base::Log::write("bucunzai banbenhao ");
        return;
    }
    base::Log::format("appStoreVersion----%@", *storeVersion);
    // No alert when the store version matches this build or the ignored one.
    if (*storeVersion == localVersion || *storeVersion == kIgnoredStoreVersion) return;

    std::string notes;
    if (auto n = first->find("releaseNotes"); n != first->end() && n->is_string()) notes = n->get<std::string>();
    // The alert holds this delegate weakly; alertView acts on button index 1.
    auto alert = ui::AlertView::create("新版本上线啦!", notes, std::weak_ptr<ui::AlertViewDelegate>(shared_from_this()),
                                       "稍后", {"更新"});
    alert->setTag(kUpdateAlertTag);
    alert->show();
}

void AppDelegate::alertView(ui::AlertView& alertView, int buttonIndex) {
    // Tags tell the alerts apart: on the push alert, index 1 opens the order; on the update alert,
    // it opens the store page.
    if (alertView.tag() == kPushAlertTag) {
        if (buttonIndex == 1) openOrder();
        return;
    }
    if (alertView.tag() == kUpdateAlertTag && buttonIndex == 1) {
        std::string page = base::Bundle::joinURL(bundleString("StorePageBaseURL"),
                                                 "us/app/id" + bundleString("AppStoreIdentifier") + "?ls=1&mt=8");
        ui::Application::shared().openURL(page);
    }
}

void AppDelegate::willEnterForeground() {
    // After a return to the foreground, a notification no longer gets the login-expired message.
    isLogin_ = false;
    clearBadges();
    ui::Application::shared().cancelAllLocalNotifications();
}

void AppDelegate::didEnterBackground() { ui::Application::shared().setApplicationIconBadgeNumber(0); }

void AppDelegate::didReceiveMemoryWarning() {
    base::Log::write("内存警告");
    auto& images = services::ImageLoader::shared();
    images.cancelAll();
    images.clearMemory();  // the disk cache stays
}

bool AppDelegate::openURL(const std::string& url, const base::Json& options) {
    (void)options;
    return services::PaymentClient::shared().handleOpenURL(url);
}

void AppDelegate::didReceiveRemoteNotification(const base::Json& payload,
                                               std::function<void(ui::BackgroundFetchResult)> completion) {
    base::Log::write("接收到");
    services::PushClient::shared().setBadge(0);
    QELJPushHelper::handleRemoteNotification(payload, completion);
    auto keep = shared_from_this();  // the routing below may replace what holds this delegate
    bool active = ui::Application::shared().applicationState() == ui::ApplicationState::active;
    // Counts as a web page only when the payload is an object with a non-null "msgType".
    bool webPage = payload.is_object() && payload.contains("msgType") && !payload["msgType"].is_null();
    // Not active: a tapped notification opens the web page, shows the login-expired message while
    // signing in is pending, or else opens the order and shows the window.
    if (!active) {
        if (webPage) return openWebPage(payload);
        if (isLogin_) return showSuccess(kLoginExpiredText);
        openOrder();
        if (window_) window_->makeKeyAndVisible();
        return;
    }
    // While active, web-page pushes and pushes during the start-up login show nothing; others get
    // the push alert.
    if (webPage || isLogin_) return;
    auto alert = ui::AlertView::create(kPushAlertTitle, alertText(payload),
                                       std::weak_ptr<ui::AlertViewDelegate>(shared_from_this()), "晚点看", {"去看看"});
    alert->setTag(kPushAlertTag);
    alert->show();
}

std::string AppDelegate::alertText(const base::Json& payload) {
    // The "aps.alert" string first, then the PushModel body; empty when neither is there.
    const base::Json* alert = base::ModelValue::lookup(payload, "aps.alert");
    if (alert && alert->is_string()) return alert->get<std::string>();
    auto model = PushModel::fromJson(payload);
    return model ? model->P_body.value_or("") : std::string();
}

void AppDelegate::openWebPage(const base::Json& payload) {
    base::Log::write("通知");
    auto model = PushModel::fromJson(payload);
    std::string url = model ? model->P_msgData.value_or("") : std::string();
    // The address comes from outside: only a web page may open from it.
    std::string scheme = base::Str::lower(url.substr(0, url.find(':')));
    if (url.find(':') == std::string::npos || (scheme != "http" && scheme != "https")) {
        base::Log::write("通知: 不是网页地址, 不打开");
        return;
    }
    auto web = WebViewController::create();
    web->setUrl(url);
    web->setIsPush(true);
    web->setTitleLabText(model ? model->P_title.value_or("") : std::string());
    // On the top of what the root presents: a presenter that already presents refuses.
    auto host = window_ ? window_->topViewController() : nullptr;
    // Presented without animation; nothing opens when there is no window or top controller.
    if (host) host->presentViewController(ui::NavigationController::create(web), false);
}

void AppDelegate::openOrder() {
    // Without a custom message in this run there is no order to show.
    if (!oid_ || oid_->empty()) {
        base::Log::write("推送: 没有订单号, 不打开订单详情");
        return;
    }
    auto host = window_ ? window_->topViewController() : nullptr;
    if (!host) return;
    // The marker is set just before presenting; launch resets it to empty.
    Session::push.set("push");
    auto detail = DetailOrderViewController::create();
    auto navigation = ui::NavigationController::create(detail);
    detail->setOId(oid_);
    detail->setTitle(kOrderTitle);
    host->presentViewController(navigation, true);
}

void AppDelegate::didRegisterForRemoteNotifications(const std::string& deviceToken) {
    QELJPushHelper::registerDeviceToken(deviceToken);
}

void AppDelegate::didReceiveLocalNotification(const base::Json& notification) {
    QELJPushHelper::showLocalNotificationAtFront(notification);
}

void AppDelegate::networkDidReceiveMessage(const base::Notification& notification) {
    std::optional<std::string> content;
    if (notification.userInfo.is_object()) {
        auto c = notification.userInfo.find("content");
        if (c != notification.userInfo.end() && c->is_string()) content = c->get<std::string>();
    }
    // A missing, non-string or undecodable content gives null JSON, so oid_ becomes empty: each
    // message replaces the last order id, even one with no order.
    base::Json decoded = dictionaryWithJsonString(content);
    auto order = ReplyMsg::model<OrderModel>(decoded);
    oid_ = order ? order->O_oid : std::nullopt;
}

base::Json AppDelegate::dictionaryWithJsonString(const std::optional<std::string>& text) {
    // Null for no text and for a decoding error alike.
    if (!text) return nullptr;
    return base::JsonText::parse(*text).value_or(nullptr);
}
