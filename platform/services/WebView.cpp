/*
 * Loads a page from the network, the response cache, a string or the system URL handler, then
 * draws it as stacked labels inside a scroll view. Each load bumps loadGeneration_. Callbacks
 * posted to the main run loop or passed to HttpClient carry the generation they started with, and
 * they do nothing once a newer load or stopLoading has bumped it. The delegate sees didStartLoad
 * and then exactly one of didFinishLoad or didFailLoad. Script evaluation works on the current
 * document and re-renders it when the script changed it.
 */
#include "platform/services/WebView.h"

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/services/ScriptContext.h"
#include "platform/services/URLCache.h"
#include "platform/services/WebPageText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace services {

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// "" when the address has no scheme.
std::string schemeOf(const std::string& url) {
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return {};
    for (size_t i = 1; i < colon; ++i) {
        char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    }
    return lower(url.substr(0, colon));
}

// max-age of a Cache-Control header; nothing for no-cache, no-store or none.
std::optional<double> maxAge(const std::string& cacheControl) {
    std::string text = lower(cacheControl);
    // no-cache or no-store wins over any max-age. Example: "public, max-age=60" gives 60, and
    // "max-age=0" gives nothing.
    if (text.find("no-cache") != std::string::npos || text.find("no-store") != std::string::npos) return std::nullopt;
    size_t at = text.find("max-age=");
    if (at == std::string::npos) return std::nullopt;
    char* end = nullptr;
    const char* start = text.c_str() + at + 8;
    // strtod reads from just past "max-age=" (8 characters), and a value that does not parse is
    // rejected through end == start.
    double seconds = std::strtod(start, &end);
    if (end == start || !(seconds > 0)) return std::nullopt;
    return seconds;
}

bool hasDeviceWidthViewport(const HtmlDocument& document) {
    for (const auto& meta : document.getElementsByTagName("meta")) {
        // Name and content are compared lower-cased; either "device-width" or "initial-scale" in
        // the content counts.
        if (lower(meta->attribute("name").value_or("")) != "viewport") continue;
        std::string content = lower(meta->attribute("content").value_or(""));
        if (content.find("device-width") != std::string::npos || content.find("initial-scale") != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace

std::shared_ptr<WebView> WebView::create(ui::Rect frame) { return std::make_shared<WebView>(frame); }

// Starts with an empty document and a scroll view that fills the view and resizes with it.
WebView::WebView(ui::Rect frame) : ui::View(frame), document_(HtmlDocument::parse("")) {
    scrollView_ = ui::ScrollView::create(ui::Rect(0, 0, frame.width(), frame.height()));
    scrollView_->setAutoresizingMask(ui::autoresizingFlexibleWidth | ui::autoresizingFlexibleHeight);
    addSubview(scrollView_);
}

WebView::~WebView() {
    // Cancels the request still in flight, if any, when the view goes away.
    if (requestId_) HttpClient::shared().cancel(requestId_);
}

void WebView::setScalesPageToFit(bool on) {
    if (scalesPageToFit_ == on) return;
    scalesPageToFit_ = on;
    setNeedsLayout();
}

void WebView::loadRequest(const std::string& url) {
    // Holding self keeps the view alive through delegate calls and loads that may drop the last
    // other owner.
    auto self = sharedAs<WebView>();  // a delegate may let go of this view
    if (auto d = delegate(); d && !d->shouldStartLoad(*this, url)) return;
    std::string scheme = schemeOf(url);
    if (scheme == "http" || scheme == "https") {
        startLoad(url);
        return;
    }
    if (scheme == "about") {
        // An about: address shows an empty page, with the address kept as its base.
        loadHTMLString("", url);
        return;
    }
    if (scheme.empty()) {
        stopLoading();
        std::weak_ptr<WebView> weak = self;
        // Read after stopLoading's bump, so the failure is delivered later and is dropped if
        // another load starts first.
        auto generation = loadGeneration_;
        base::RunLoop::main().post([weak, generation] {
            auto s = weak.lock();
            if (s && s->loadGeneration_ == generation)
                s->failLoad(HttpError{HttpErrorKind::BadURL, "unsupported URL"});
        });
        return;
    }
    // The phone's web view hands other schemes (a call, a message, a store page) to the system.
    if (!ui::Application::shared().openURL(url)) base::Log::write("web view: no handler for " + scheme + ":");
}

void WebView::startLoad(const std::string& url) {
    stopLoading();
    url_ = url;
    loading_ = true;
    auto generation = ++loadGeneration_;
    std::weak_ptr<WebView> weak = sharedAs<WebView>();
    base::RunLoop::main().post([weak, generation] {
        auto s = weak.lock();
        // Skipped if the load was superseded or has already finished or failed.
        if (!s || s->loadGeneration_ != generation || !s->loading_) return;
        if (auto d = s->delegate()) d->didStartLoad(*s);
    });
    // A fresh cached answer is still delivered through the run loop, so the delegate never hears
    // of it before loadRequest returns.
    if (auto cached = freshCachedResponse(url)) {
        base::RunLoop::main().post([weak, generation, response = *cached] {
            auto s = weak.lock();
            if (s && s->loadGeneration_ == generation) s->finishLoad(response);
        });
        return;
    }
    HttpOptions options;
    options.maxBodyBytes = maxPageBytes;
    requestId_ = HttpClient::shared().get(
        url,
        [weak, generation](const HttpResponse& response) {
            auto s = weak.lock();
            if (!s || s->loadGeneration_ != generation) return;
            // Cleared before any delegate call, so a load started from the callback does not find
            // an old request id to cancel.
            s->requestId_ = 0;
            if (!response.ok()) {
                s->failLoad(response.error);
                return;
            }
            // url_ still belongs to this load here, because any later startLoad or loadHTMLString
            // would have bumped the generation.
            URLCache::shared().storeResponse(s->url_, response);
            s->finishLoad(response);
        },
        options);
}

std::optional<HttpResponse> WebView::freshCachedResponse(const std::string& url) const {
    auto cached = URLCache::shared().cachedResponse(url);
    if (!cached) return std::nullopt;
    HttpResponse response;
    response.status = cached->status;
    response.headers = cached->headers;
    response.body = cached->body;
    response.url = cached->url;
    auto age = maxAge(response.header("Cache-Control"));
    // A cached answer counts as fresh only with a usable max-age and an age below it. Example:
    // stored at 100 with max-age 60 is served at 150 and refetched at 160.
    if (!age || base::Clock::shared().wallTime() - cached->storedAt >= *age) return std::nullopt;
    return response;
}

void WebView::finishLoad(const HttpResponse& response) {
    loading_ = false;
    std::string type = lower(response.header("Content-Type"));
    std::shared_ptr<HtmlDocument> document;
    if (type.empty() || type.find("html") != std::string::npos) {
        document = HtmlDocument::parse(response.body);
    } else {
        document = HtmlDocument::parse("");
        if (type.rfind("text/", 0) == 0) {
            auto pre = HtmlElement::makeElement("pre");
            pre->appendChild(HtmlElement::makeText(response.body));
            if (auto body = document->body()) body->appendChild(pre);
        }
    }
    showDocument(std::move(document));
    auto self = sharedAs<WebView>();
    if (auto d = delegate()) d->didFinishLoad(*this);
}

void WebView::failLoad(const HttpError& error) {
    loading_ = false;
    base::Log::write("web view: load failed: " + error.description());
    auto self = sharedAs<WebView>();
    if (auto d = delegate()) d->didFailLoad(*this, error);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    stopLoading();
    url_ = baseURL;
    loading_ = true;
    auto generation = ++loadGeneration_;
    std::weak_ptr<WebView> weak = sharedAs<WebView>();
    base::RunLoop::main().post([weak, generation, html] {
        auto s = weak.lock();
        if (!s || s->loadGeneration_ != generation) return;
        if (auto d = s->delegate()) d->didStartLoad(*s);
        // Checked again because didStartLoad may have begun another load.
        if (s->loadGeneration_ != generation) return;
        HttpResponse response;
        response.status = 200;
        response.body = html;
        s->finishLoad(response);
    });
}

void WebView::stopLoading() {
    if (requestId_) HttpClient::shared().cancel(requestId_);
    requestId_ = 0;
    loading_ = false;
    // Bumping the generation makes every pending callback of the stopped load do nothing.
    ++loadGeneration_;
}

void WebView::reload() {
    std::string scheme = schemeOf(url_);
    // Only network addresses reload; a string or an about: page does not.
    if (scheme == "http" || scheme == "https") startLoad(url_);
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    // Created on first use for the current document; showDocument drops it so a new page gets
    // fresh state.
    if (!script_) script_ = std::make_unique<ScriptContext>(document_);
    std::string result = script_->evaluate(script);
    if (script_->takeChanges()) render();
    return result;
}

void WebView::showDocument(std::shared_ptr<HtmlDocument> document) {
    document_ = document ? std::move(document) : HtmlDocument::parse("");
    script_.reset();  // each page starts with fresh script state
    scrollView_->setContentOffset(ui::Point{0, 0});
    render();
}

double WebView::textScale() const {
    // As phone web views do: a page made for the device's width is drawn as it is and its text is
    // never inflated; any other page is laid out 980 pixels wide, shrunk to fit, and the text-size
    // adjustment inflates its text back to a readable size.
    if (hasDeviceWidthViewport(*document_)) return 1;
    double adjust = 1;
    if (auto body = document_->body()) adjust = WebPageText::textSizeAdjust(body->styleProperty("webkitTextSizeAdjust"));
    double page = 1;
    // Example: a view half of layoutWidth wide with "200%" gives 2 × 0.5 = 1.
    if (scalesPageToFit_ && bounds().width() > 0) page = bounds().width() / layoutWidth;
    return adjust * page;
}

void WebView::render() {
    // Every render rebuilds all labels from the document at the current text scale.
    for (auto& label : labels_) label->removeFromSuperview();
    labels_.clear();
    std::weak_ptr<WebView> weak = sharedAs<WebView>();
    for (auto& block : WebPageText::blocks(*document_, textScale())) {
        auto label = ui::Label::create();
        label->setNumberOfLines(0);
        label->setTextColor(ui::Color::black());
        label->setAttributedText(block.text);
        if (!block.link.empty()) {
            label->setUserInteractionEnabled(true);
            // The recognizer holds the view weakly, so a label does not keep its own web view
            // alive.
            label->addGestureRecognizer(ui::TapGestureRecognizer::create([weak, link = block.link](ui::GestureRecognizer&) {
                if (auto s = weak.lock()) s->followLink(link);
            }));
        }
        scrollView_->addSubview(label);
        labels_.push_back(label);
    }
    setNeedsLayout();
}

void WebView::layoutSubviews() {
    ui::View::layoutSubviews();
    scrollView_->setFrame(ui::Rect(0, 0, bounds().width(), bounds().height()));
    double margin = 8;
    double width = std::max(0.0, bounds().width() - 2 * margin);
    double y = margin;
    for (auto& label : labels_) {
        // Labels are stacked top to bottom with 8-point margins; heights are rounded up so the
        // content size covers every line.
        ui::Size size = label->sizeThatFits(ui::Size{width, std::numeric_limits<double>::max()});
        label->setFrame(ui::Rect(margin, y, width, std::ceil(size.height)));
        y += std::ceil(size.height) + margin;
    }
    scrollView_->setContentSize(ui::Size{bounds().width(), y});
}

void WebView::followLink(const std::string& href) {
    std::string target = href;
    // A fragment-only link, including the "#" given to an anchor without href, stays on the page.
    if (target.empty() || target[0] == '#') return;
    if (schemeOf(target) == "javascript") return;  // page scripts never run
    loadRequest(resolveURL(url_, target));
}

std::string WebView::resolveURL(const std::string& base, const std::string& reference) {
    if (!schemeOf(reference).empty()) return reference;
    size_t schemeEnd = base.find("://");
    // A base with no "://", such as an about: address, leaves the reference as it is.
    if (schemeEnd == std::string::npos) return reference;
    std::string scheme = base.substr(0, schemeEnd);
    size_t pathStart = base.find('/', schemeEnd + 3);
    std::string origin = pathStart == std::string::npos ? base.substr(0, base.find_first_of("?#", schemeEnd + 3))
                                                        : base.substr(0, pathStart);
    if (reference.rfind("//", 0) == 0) return scheme + ":" + reference;
    if (!reference.empty() && reference[0] == '/') return origin + reference;
    std::string path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
    path = path.substr(0, path.find_first_of("?#"));
    if (!reference.empty() && reference[0] == '?') return origin + path + reference;
    return origin + path.substr(0, path.rfind('/') + 1) + reference;
}

}  // namespace services
