/*
 * Tests WebView, which fetches a page from the stub server, parses it with HtmlDocument, lays its
 * text out as labels, and lets app scripts read and change the parsed document. A Recorder
 * delegate logs each callback so the tests can check order and outcome, and load waits on the main
 * run loop until the last event is finish or fail. The shared URLCache is emptied around each
 * test. The last tests call WebPageText, HtmlDocument parsing and WebView::resolveURL directly.
 */
#include "platform/base/RunLoop.h"
#include "platform/services/HtmlDocument.h"
#include "platform/base/Str.h"
#include "platform/services/URLCache.h"
#include "platform/services/WebPageText.h"
#include "platform/services/WebView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextEngine.h"
#include "platform/ui/ViewController.h"
#include "tests/support/AppFixture.h"

#include <string>
#include <vector>

namespace {

// Records each delegate call as a string; allow sets what shouldStartLoad answers.
class Recorder : public services::WebViewDelegate {
public:
    bool shouldStartLoad(services::WebView&, const std::string& url) override {
        events.push_back("should " + url);
        return allow;
    }
    void didStartLoad(services::WebView&) override { events.push_back("start"); }
    void didFinishLoad(services::WebView&) override { events.push_back("finish"); }
    void didFailLoad(services::WebView&, const services::HttpError& error) override {
        events.push_back(std::string("fail ") + services::HttpError::kindName(error.kind));
    }
    bool ended() const {
        // A load is over once the last event is finish or any fail.
        return !events.empty() && (events.back() == "finish" || events.back().rfind("fail", 0) == 0);
    }

    bool allow = true;
    std::vector<std::string> events;
};

const char* const kPage =
    "<!DOCTYPE html><html><head><meta name=\"viewport\" content=\"width=device-width\"><title>规则</title>"
    "<script>document.getElementById('note').innerHTML = 'page script ran'; var pageRan = 1;</script></head>"
    "<body><h1>分成规则</h1><p id=\"note\">按 <b>订单</b> &amp; 金额 <a href=\"/more\">详情</a></p>"
    "<div id=\"sharetext\" style=\"display:none\">标题|内容</div></body></html>";

class WebViewTest : public AppFixture {
protected:
    void SetUp() override {
        // A page cached by an earlier test would skip the server and throw off the request counts.
        services::URLCache::shared().removeAllCachedResponses();
        server().on("GET", "/page", StubServer::Reply::text(kPage, 200, "text/html; charset=utf-8"));
        screenController = ui::ViewController::create();
        showRoot(screenController);
        web = services::WebView::create(ui::Rect(0, 0, 375, 667));
        web->setDelegate(recorder);
        screenController->view()->addSubview(web);
    }
    void TearDown() override { services::URLCache::shared().removeAllCachedResponses(); }

    void load(const std::string& path) {
        recorder->events.clear();
        web->loadRequest(server().url(path));
        // Fails the test if neither finish nor fail arrives within the limit.
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return recorder->ended(); }, 10));
        automation().settle();
    }
    std::string js(const std::string& script) { return web->stringByEvaluatingJavaScriptFromString(script); }

    std::shared_ptr<ui::ViewController> screenController;
    std::shared_ptr<services::WebView> web;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(WebViewTest, ShowsThePageTextAndTellsTheDelegateInOrder) {
    load("/page");
    // shouldStartLoad comes first with the full URL, then start, then finish.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"should " + server().url("/page"), "start", "finish"}));
    EXPECT_TRUE(Succeeded(expect("分成规则")));
    EXPECT_TRUE(Succeeded(expect("按 订单 & 金额 详情")));
    // The hidden share text is not drawn; the heading is bigger and bold, the link blue.
    EXPECT_TRUE(Succeeded(absent("标题|内容")));
    // Two labels, the heading and the paragraph; the hidden div adds none.
    auto labels = web->textLabels();
    ASSERT_EQ(labels.size(), 2u);
    auto heading = labels[0]->attributedText()->fontAt(0);
    ASSERT_TRUE(heading);
    EXPECT_TRUE(heading->bold);
    // An h1 is drawn bold at 32 points when the text scale is 1.
    EXPECT_DOUBLE_EQ(heading->pointSize, 32);
    auto& paragraph = *labels[1]->attributedText();
    auto linkColor = paragraph.colorAt(paragraph.length() - 1);
    ASSERT_TRUE(linkColor);
    EXPECT_EQ(*linkColor, ui::Color::rgb255(0, 0, 238));
    // Plain text carries no colour; only the link run at the end of the paragraph is blue
    // (0,0,238).
    EXPECT_FALSE(paragraph.colorAt(0));
}

TEST_F(WebViewTest, APageWithoutViewportIsShrunkToFitAndItsTextInflated) {
    server().on("GET", "/wide",
                StubServer::Reply::text("<html><body><h1>分成规则</h1></body></html>", 200, "text/html; charset=utf-8"));
    web->setScalesPageToFit(true);
    load("/wide");
    // Without a viewport the page is laid out 980 wide and shrunk to the 375-wide view, so the
    // scale is 375/980 ≈ 0.383.
    EXPECT_DOUBLE_EQ(web->textScale(), 375.0 / 980);
    js("document.getElementsByTagName('body')[0].style.webkitTextSizeAdjust= '350%'");
    // A 350% text-size adjust multiplies that to 3.5*375/980 ≈ 1.339, so the heading becomes
    // 32*1.339 ≈ 42.9 points.
    EXPECT_DOUBLE_EQ(web->textScale(), 3.5 * 375 / 980);
    EXPECT_DOUBLE_EQ(web->textLabels()[0]->attributedText()->fontAt(0)->pointSize, 32 * 3.5 * 375 / 980);
}

TEST_F(WebViewTest, AppScriptsReadAndChangeThePage) {
    load("/page");
    EXPECT_EQ(js("document.getElementById(\"sharetext\").innerHTML"), "标题|内容");
    // innerHTML returns the markup as parsed, with &amp; still escaped, and the page script's
    // change never happened.
    EXPECT_EQ(js("document.getElementById('note').innerHTML"), "按 <b>订单</b> &amp; 金额 <a href=\"/more\">详情</a>");
    EXPECT_EQ(js("document.title"), "规则");
    EXPECT_EQ(js("document.getElementsByTagName('P')[0].id"), "note");
    EXPECT_EQ(js("document.getElementsByTagName('body')[0].style.webkitTextSizeAdjust= '350%'"), "350%");
    EXPECT_EQ(js("document.body.style.webkitTextSizeAdjust"), "350%");
    // Setting the style property writes a real style attribute in CSS form.
    EXPECT_EQ(*web->document()->body()->attribute("style"), "-webkit-text-size-adjust: 350%;");
    EXPECT_DOUBLE_EQ(web->textScale(), 1) << "a device-width page's text is never inflated";
    EXPECT_DOUBLE_EQ(web->textLabels()[0]->attributedText()->fontAt(0)->pointSize, 32);

    // The value of the last expression is the result, so the script answers 'done', and the new
    // markup is parsed and laid out again.
    EXPECT_EQ(js("document.getElementById('note').innerHTML = '<i>新的</i>说明'; 'done'"), "done");
    EXPECT_TRUE(Succeeded(expect("新的说明")));
    EXPECT_TRUE(Succeeded(absent("按 订单 & 金额 详情")));
    // The <i> became a single child element; the plain text after it is not counted.
    EXPECT_EQ(js("document.getElementById('note').children.length"), "1");
}

TEST_F(WebViewTest, ThePagesOwnScriptsNeverRun) {
    load("/page");
    // The inline script in head did not run, so its variable is undefined and the note keeps its
    // text.
    EXPECT_EQ(js("typeof pageRan"), "undefined");
    EXPECT_EQ(js("document.getElementById('note').textContent"), "按 订单 & 金额 详情");
}

TEST_F(WebViewTest, NothingUsefulAnswersEmptyText) {
    load("/page");
    // Null, undefined, syntax errors, unknown names, thrown errors and properties of missing
    // elements all come back as empty text.
    for (const char* script : {"document.getElementById('missing')", "undefined", "null", "this is not javascript",
                               "nosuchthing.x", "throw new Error('boom')", "document.getElementById('missing').innerHTML",
                               "document.getElementsByTagName('table')[0].style.color = 'red'"})
        EXPECT_EQ(js(script), "") << script;
    // A plain value comes back as its text.
    EXPECT_EQ(js("1 + 1"), "2");
    // A script that eats memory ends at the engine's limit instead of taking the app down.
    EXPECT_EQ(js("var s = 'xxxxxxxx'; while (true) { s = s + s; }"), "");
    // The engine still answers after a script hit its memory limit.
    EXPECT_EQ(js("'still ' + 'working'"), "still working");
}

TEST_F(WebViewTest, OtherSchemesGoToTheApplication) {
    std::vector<std::string> dialled;
    // Records each tel URL the application is asked to open.
    ui::Application::shared().registerSchemeHandler("tel", [&](const std::string& url) {
        dialled.push_back(url);
        return true;
    });
    load("/page");
    recorder->events.clear();
    // A tel URL is not loaded. The delegate is asked, the application opens it, and the view keeps
    // its page and URL.
    web->loadRequest("tel://10086");
    base::RunLoop::main().runPending();
    EXPECT_EQ(dialled, std::vector<std::string>{"tel://10086"});
    EXPECT_EQ(recorder->events, std::vector<std::string>{"should tel://10086"});
    EXPECT_EQ(web->url(), server().url("/page"));
    EXPECT_TRUE(Succeeded(expect("分成规则")));

    // A delegate that refuses keeps the call from happening.
    recorder->allow = false;
    // When the delegate refuses, the URL never reaches the application.
    web->loadRequest("tel://10010");
    EXPECT_EQ(dialled.size(), 1u);
}

TEST_F(WebViewTest, FailedLoadsReachTheDelegate) {
    server().on("GET", "/missing", StubServer::Reply::text("no", 404));
    load("/missing");
    // A 404 is reported as a bad status failure, and the view stops loading.
    EXPECT_EQ(recorder->events.back(), "fail bad status");
    EXPECT_FALSE(web->isLoading());

    recorder->events.clear();
    // An address without a scheme also fails through the delegate, as a bad URL.
    web->loadRequest("no scheme here");
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return recorder->ended(); }, 5));
    EXPECT_EQ(recorder->events.back(), "fail bad URL");
}

TEST_F(WebViewTest, AFreshCachedPageIsServedFromTheCacheUntilItIsEmptied) {
    server().on("GET", "/cached",
                [](const StubServer::Request&) {
                    auto reply = StubServer::Reply::text("<p>缓存页</p>", 200, "text/html");
                    // With max-age=600 the cached answer stays fresh, so the second load never
                    // asks the server.
                    reply.headers.push_back({"Cache-Control", "max-age=600"});
                    return reply;
                });
    load("/cached");
    load("/cached");
    EXPECT_EQ(server().requestsTo("/cached").size(), 1u);
    EXPECT_TRUE(Succeeded(expect("缓存页")));
    // Emptying the cache sends the third load back to the server.
    services::URLCache::shared().removeAllCachedResponses();
    load("/cached");
    EXPECT_EQ(server().requestsTo("/cached").size(), 2u);
}

TEST_F(WebViewTest, TappingALinkLoadsItsAddress) {
    server().on("GET", "/more", StubServer::Reply::text("<p>更多内容</p>", 200, "text/html"));
    load("/page");
    recorder->events.clear();
    // The paragraph label carries the link, so tapping it loads /more resolved against the page's
    // URL.
    ASSERT_TRUE(Succeeded(tap("按 订单 & 金额 详情")));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return recorder->ended(); }, 10));
    automation().settle();
    EXPECT_EQ(web->url(), server().url("/more"));
    EXPECT_TRUE(Succeeded(expect("更多内容")));
}

// A label lays out a bounded start of its text; a page's longer paragraph goes on in further
// blocks, each within the bound and ended after a blank, its link and colour kept.
TEST(WebPageTextTest, AParagraphLongerThanALabelLaysOutGoesOnInFurtherBlocks) {
    std::string words;
    // Each repeat is 7 UTF-16 units, so the paragraph is 10500 units, far more than one label lays
    // out.
    for (int i = 0; i < 1500; ++i) words += "商户 abc ";
    auto document = services::HtmlDocument::parse("<body><p><a href='/x'>" + words + "</a></p><p>尾</p></body>");
    auto blocks = services::WebPageText::blocks(*document, 1);
    ASSERT_GT(blocks.size(), 2u);
    EXPECT_EQ(blocks.back().text.string(), "尾");
    blocks.pop_back();
    std::string joined;
    for (const auto& block : blocks) {
        const auto& text = block.text.string();
        EXPECT_LE(base::Str::utf16Length(text), ui::TextEngine::kMaxLaidOutCharacters);
        EXPECT_EQ(block.link, "/x");
        ASSERT_FALSE(block.text.runs().empty());
        EXPECT_EQ(block.text.colorAt(block.text.length() - 1), block.text.colorAt(0));
        joined += text;
    }
    // Every block but the last ends in a space, so splits fall after blanks. Joining the blocks
    // and adding back the trailing space the last one lost gives the original words.
    for (size_t i = 0; i + 1 < blocks.size(); ++i) EXPECT_TRUE(base::Str::endsWith(blocks[i].text.string(), " "));
    EXPECT_EQ(joined + " ", words);
}

TEST(HtmlDocumentTest, SerialisesAndResolvesAsABrowserDoes) {
    auto document = services::HtmlDocument::parse(
        "<body><p id=a title='say \"hi\"'>a &lt; b<br>c&nbsp;d</p><ul><li>1<li>2</ul><img src=x.png></body>");
    auto p = document->getElementById("a");
    ASSERT_TRUE(p);
    // Entities come back as written, and the void <br> gets no closing tag.
    EXPECT_EQ(p->innerHTML(), "a &lt; b<br>c&nbsp;d");
    EXPECT_EQ(p->outerHTML().rfind("<p id=\"a\" title=\"say &quot;hi&quot;\">", 0), 0u);
    EXPECT_EQ(document->getElementsByTagName("li").size(), 2u);
    // Unclosed <li> elements are closed by the next <li> and by </ul>, and attribute values are
    // quoted.
    EXPECT_TRUE(document->body()->innerHTML().ends_with("<li>2</li></ul><img src=\"x.png\">"));

    // Deep nesting is flattened, not followed down; nesting that would keep the parser busy
    // for minutes is cut off.
    std::string deep;
    for (int i = 0; i < 1000; ++i) deep += "<div>";
    deep += "底";
    auto deepDocument = services::HtmlDocument::parse(deep);
    // 1000 nested divs still yield their text.
    EXPECT_EQ(deepDocument->body()->textContent(), "底");
    std::string hostile = "<p>前</p>";
    for (int i = 0; i < 200000; ++i) hostile += "<div>";
    hostile += "后";
    // With 200000 opening divs only the text before the nesting is kept, and parseFragment of the
    // same input returns two nodes.
    EXPECT_EQ(services::HtmlDocument::parse(hostile)->body()->textContent(), "前");
    EXPECT_EQ(services::HtmlDocument::parseFragment(hostile, "div").size(), 2u);

    using services::WebView;
    // A relative path replaces the last segment and drops the query, and a leading slash goes to
    // the root. A leading // keeps only the scheme, a bare host gains a slash, and a URL with its
    // own scheme comes back unchanged.
    EXPECT_EQ(WebView::resolveURL("http://h:1/a/b/c?x=1", "d"), "http://h:1/a/b/d");
    EXPECT_EQ(WebView::resolveURL("http://h:1/a/b/c", "/d"), "http://h:1/d");
    EXPECT_EQ(WebView::resolveURL("https://h/a", "//k/e"), "https://k/e");
    EXPECT_EQ(WebView::resolveURL("http://h", "e"), "http://h/e");
    EXPECT_EQ(WebView::resolveURL("http://h/a", "tel:10086"), "tel:10086");
}

}  // namespace
