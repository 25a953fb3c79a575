#pragma once
#include "platform/services/ShareState.h"
#include "platform/services/WebViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <utility>

namespace services {
class WebView;
}
namespace ui {
class Image;
class ProgressOverlay;
}  // namespace ui

// One page of the platform in a full-screen web view under the app's bar; a shareable page
// offers itself to WeChat (session and timeline) with the texts of its "sharetext" element.
class WebViewController : public ui::ViewController, public services::WebViewDelegate {
public:
    static constexpr const char* kLoadingText = "玩命加载中...";
    static constexpr const char* kShareImagePath = "KXShop/Share/images/Plovenalogo.png";
    static constexpr const char* kShareTextScript = "document.getElementById(\"sharetext\").innerHTML";
    static constexpr const char* kTextSizeScript =
        "document.getElementsByTagName('body')[0].style.webkitTextSizeAdjust= '350%'";
    // The share image download's limit; the sheet opens without an image after it.
    static constexpr double kShareImageTimeout = 10;

    static std::shared_ptr<WebViewController> create();
    std::string className() const override { return "WebViewController"; }

    const std::string& url() const { return url_; }
    void setUrl(const std::string& url) { url_ = url; }
    const std::string& titleLabText() const { return titleLabText_; }
    void setTitleLabText(const std::string& text) { titleLabText_ = text; }
    bool isShare() const { return isShare_; }
    void setIsShare(bool on) { isShare_ = on; }
    bool isPush() const { return isPush_; }
    void setIsPush(bool on) { isPush_ = on; }

    const std::shared_ptr<services::WebView>& web() const { return web_; }
    const std::string& titleStr() const { return titleStr_; }
    const std::string& contentStr() const { return contentStr_; }
    // The share title and content from the "sharetext" element's HTML: the first two parts
    // split at "|"; both empty when there is no "|".
    static std::pair<std::string, std::string> shareTexts(const std::string& html);

    // --- ui::ViewController
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

    // --- services::WebViewDelegate
    void didFinishLoad(services::WebView& webView) override;
    void didFailLoad(services::WebView& webView, const services::HttpError& error) override;

    void setUpNav();
    void leftBarButtonPop();
    void rightBarButtonShare();

private:
    void showShareSheet(const std::shared_ptr<ui::Image>& image);
    static void shareFinished(services::ShareState state, const std::string& error);

    std::string url_;
    std::string titleLabText_;
    bool isShare_ = false;
    bool isPush_ = false;
    std::shared_ptr<services::WebView> web_;
    std::shared_ptr<ui::ProgressOverlay> HUD_;
    std::string titleStr_;
    std::string contentStr_;
    bool fetchingShareImage_ = false;
};
