#pragma once
#include "platform/services/HttpClient.h"
#include "platform/services/HtmlDocument.h"
#include "platform/services/WebViewDelegate.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Label;
}

namespace services {

class ScriptContext;

// The phone's web view: loads an http(s) page through HttpClient (a fresh answer kept in the
// URLCache is served from there), shows its text in a scrolling column and lets the app run
// its own scripts against the page. The page's own scripts are never run. Addresses of other
// schemes ("tel:", "sms:", "mailto:" ...) go to the application's URL handlers and are not
// loaded.
class WebView : public ui::View {
public:
    static std::shared_ptr<WebView> create(ui::Rect frame = {});
    explicit WebView(ui::Rect frame = {});
    ~WebView() override;
    std::string className() const override { return "WebView"; }

    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool on);

    void loadRequest(const std::string& url);
    // Shows HTML as if it had been loaded from `baseURL` (links resolve against it).
    void loadHTMLString(const std::string& html, const std::string& baseURL = {});
    void stopLoading();
    void reload();
    bool isLoading() const { return loading_; }
    // The address of the page shown (or being loaded).
    const std::string& url() const { return url_; }

    // Runs an app script against the page; the result as text ("" for undefined, null or an
    // error). A script that changes the page redraws it.
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);

    const std::shared_ptr<HtmlDocument>& document() const { return document_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    // The drawn paragraphs' labels, in order.
    const std::vector<std::shared_ptr<ui::Label>>& textLabels() const { return labels_; }
    // The factor the page's text is drawn at: 1 on a page with a device-width viewport, else the
    // page's shrinking to fit times its text-size adjustment.
    double textScale() const;

    void layoutSubviews() override;

    // An address resolved against a page's address (absolute, "//host", "/path", "path").
    static std::string resolveURL(const std::string& base, const std::string& reference);
    static constexpr double layoutWidth = 980;  // a page without a device-width viewport
    static constexpr size_t maxPageBytes = 8 * 1024 * 1024;

private:
    void startLoad(const std::string& url);
    void finishLoad(const HttpResponse& response);
    void failLoad(const HttpError& error);
    void showDocument(std::shared_ptr<HtmlDocument> document);
    void render();
    void followLink(const std::string& href);
    std::optional<HttpResponse> freshCachedResponse(const std::string& url) const;

    std::weak_ptr<WebViewDelegate> delegate_;
    bool scalesPageToFit_ = false;
    bool loading_ = false;
    std::string url_;
    HttpClient::RequestId requestId_ = 0;
    unsigned long long loadGeneration_ = 0;
    std::shared_ptr<HtmlDocument> document_;
    std::unique_ptr<ScriptContext> script_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::vector<std::shared_ptr<ui::Label>> labels_;
};

}  // namespace services
