#pragma once
#include "platform/services/HttpResponse.h"

#include <string>

namespace services {

class WebView;

// What a web view tells its (weak) delegate, always on the main run loop.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Asked before any address is loaded; false leaves the page as it is.
    virtual bool shouldStartLoad(WebView& webView, const std::string& url) {
        (void)webView;
        (void)url;
        return true;
    }
    virtual void didStartLoad(WebView& webView) { (void)webView; }
    virtual void didFinishLoad(WebView& webView) { (void)webView; }
    // Transport failures and answers outside 200-299.
    virtual void didFailLoad(WebView& webView, const HttpError& error) {
        (void)webView;
        (void)error;
    }
};

}  // namespace services
