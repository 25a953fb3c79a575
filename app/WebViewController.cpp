/*
 * Shows one web page under the standard bar and, when sharing is on, shares it to WeChat.
 * viewDidLoad builds the bar, the web view and a loading overlay, then starts the request. The
 * load callbacks remove the overlay and, for a shareable page, read its title and text through a
 * script. The share item fetches a picture from the back office off the main thread, then opens
 * the share sheet with or without it and reports the outcome in an alert.
 */
#include "app/WebViewController.h"
#include "net/Address.h"

#include "app/MemoryWarning.h"
#include "app/StandardNavigationBar.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/services/HttpClient.h"
#include "platform/services/ShareClient.h"
#include "platform/services/ShareParameters.h"
#include "platform/services/URLCache.h"
#include "platform/services/WebView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Screen.h"

#include <vector>

std::shared_ptr<WebViewController> WebViewController::create() { return std::make_shared<WebViewController>(); }

std::pair<std::string, std::string> WebViewController::shareTexts(const std::string& html) {
    // Splits script output shaped as title|content|rest. "A|B|C" and "A|B" both give {"A", "B"},
    // and text without any bar gives two empty strings.
    size_t first = html.find('|');
    if (first == std::string::npos) return {};
    size_t second = html.find('|', first + 1);
    std::string content = html.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    return {html.substr(0, first), content};
}

void WebViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setUpNav();

    // The view starts under the bar: a screen-tall page would hide its end below the screen.
    web_ = services::WebView::create(view()->bounds());
    web_->setAutoresizingMask(ui::autoresizingFlexibleWidth | ui::autoresizingFlexibleHeight);
    web_->setDelegate(std::weak_ptr<services::WebViewDelegate>(sharedAs<WebViewController>()));
    web_->setScalesPageToFit(true);
    web_->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(web_);

    base::Log::format("self.url---%@", url_);
    web_->loadRequest(url_);

    HUD_ = ui::ProgressOverlay::showOn(view(), false);
    // The overlay may not be made, so its text is set only when one exists.
    if (HUD_) {
        HUD_->setDetailsText(kLoadingText);
        HUD_->setDimBackground(false);
    }
}

void WebViewController::setUpNav() {
    base::Log::write("导航条");
    StandardNavigationBar::Options options;
    options.showsBar = false;  // this screen leaves the bar as its opener had it
    if (isShare_) {
        options.rightImage = "share";
        options.rightAction = [this] { rightBarButtonShare(); };
    }
    StandardNavigationBar::install(*this, titleLabText_, [this] { leftBarButtonPop(); }, options);
}

void WebViewController::didFinishLoad(services::WebView& webView) {
    if (&webView != web_.get()) return;  // a web view of a view released on a memory warning
    ui::ProgressOverlay::hideAllFor(viewIfLoaded(), false);
    if (isShare_) {
        auto [title, content] = shareTexts(webView.stringByEvaluatingJavaScriptFromString(kShareTextScript));
        titleStr_ = title;
        contentStr_ = content;
    } else {
        // The script is run only for its effect on the page; its result is not used.
        webView.stringByEvaluatingJavaScriptFromString(kTextSizeScript);
    }
}

void WebViewController::didFailLoad(services::WebView& webView, const services::HttpError&) {
    if (&webView != web_.get()) return;
    // Nothing more will arrive: an overlay left standing would block the screen for good.
    ui::ProgressOverlay::hideAllFor(viewIfLoaded(), false);
}

void WebViewController::rightBarButtonShare() {
    // The flag stays set until the picture arrives, whether or not it loaded, so repeated taps
    // start only one fetch.
    if (fetchingShareImage_) return;
    fetchingShareImage_ = true;
    std::string imageURL =
        Address::backOffice(kShareImagePath);
    std::weak_ptr<WebViewController> weakSelf = sharedAs<WebViewController>();
    // With a limit, so the share sheet never waits long on a slow image server.
    services::HttpOptions options = services::HttpOptions::picture();
    options.timeout = kShareImageTimeout;
    options.connectTimeout = kShareImageTimeout;
    services::HttpClient::shared().get(
        imageURL,
        [weakSelf](services::HttpResponse& answer) {
            // If the screen is already gone, both decoding and the sheet are skipped.
            if (weakSelf.expired()) return;
            // Decoded off the main thread too.
            base::DispatchQueue::global().async([weakSelf, response = std::move(answer)] {
                std::shared_ptr<ui::Image> image;
                if (response.ok()) image = ui::Image::fromData(response.bytes);
                // The problem text is logged only when no image came. It is the server's error
                // description, or "not a picture" when the bytes did not decode.
                std::string problem = response.ok() ? "not a picture" : response.error.description();
                base::DispatchQueue::main().async([weakSelf, image, problem] {
                    auto self = weakSelf.lock();
                    if (!self) return;
                    // The flag is cleared on the main thread, where taps read it, and before the
                    // sheet opens, even when there is no picture.
                    self->fetchingShareImage_ = false;
                    if (!image) base::Log::write("share image unavailable: " + problem);
                    self->showShareSheet(image);
                });
            });
        },
        options);
}

void WebViewController::showShareSheet(const std::shared_ptr<ui::Image>& image) {
    using services::SharePlatform;
    using Type = services::ShareParameters::ContentType;
    services::ShareParameters parameters;
    // The timeline share takes the two texts joined on two lines for both of its first two
    // arguments; the chat share gets content and title separately.
    std::string both = base::stringWithFormat("%@\n%@", titleStr_, contentStr_);
    parameters.setupWeChatParams(both, both, url_, nullptr, image, Type::automatic, SharePlatform::WeChatTimeline);
    parameters.setupWeChatParams(contentStr_, titleStr_, url_, nullptr, image, Type::automatic,
                                 SharePlatform::WeChatSession);
    services::ShareClient::shared().showShareSheet(
        view(), {}, parameters,
        [](services::ShareState state, SharePlatform, const base::Json&, const base::Json&, const std::string& error) {
            shareFinished(state, error);
        });
}

void WebViewController::shareFinished(services::ShareState state, const std::string& error) {
    // Only success and failure show an alert; any other state passes silently.
    switch (state) {
    case services::ShareState::success:
        ui::AlertView::create("分享成功", "", {}, "确定")->show();
        break;
    case services::ShareState::fail:
        ui::AlertView::create("分享失败", base::stringWithFormat("%@", error), {}, "OK")->show();
        break;
    default: break;
    }
}

void WebViewController::leftBarButtonPop() {
    auto self = sharedAs<WebViewController>();  // dismissing or popping lets go of this screen
    // With isPush_ set, the screen is dismissed without animation. Otherwise it is popped with
    // animation, and nothing happens when it is on no navigation stack.
    if (isPush_) {
        base::Log::write("是推送");
        dismissViewController(false);
        return;
    }
    if (auto nav = navigationController()) nav->popViewController(true);
}

void WebViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    // Each time the screen goes away, this empties the whole shared URL cache, not only this
    // page's responses.
    services::URLCache::shared().removeAllCachedResponses();
}

void WebViewController::didReceiveMemoryWarning() {
    ui::ViewController::didReceiveMemoryWarning();
    MemoryWarning::apply(*this, "网页内存警告");
}
