/*
 * Exercises Tool's POST, GET and image upload against the fixture's stub server, along with the
 * standard failure and success overlays. Each request gets a pair of blocks from success() and
 * failure() that both write into one Outcome. await() then turns the main run loop until either
 * block has run, so every check on the answer, the error or the calling thread comes after
 * delivery. Overlay counts on the root view are read while a request is out and again after it
 * ends. The server's recorded requests show how fields, query, multipart parts and file names went
 * over the wire.
 */
#include "net/Overlay.h"
#include "net/StandardFailure.h"
#include "net/Tool.h"
#include "platform/base/Bundle.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Semaphore.h"
#include "platform/base/UserDefaults.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Reachability.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppFixture.h"

#include <atomic>
#include <optional>

namespace {

// One request's outcome as the blocks saw it.
struct Outcome {
    // Filled only by the success block, so it stays empty whenever the failure block runs.
    std::optional<base::Json> answer;
    std::optional<AppError> error;
    // Records the thread of the block that ran last; calls counts both blocks together, so a
    // double delivery shows up as 2.
    bool onMainThread = false;
    int calls = 0;
    bool done() const { return calls > 0; }
};

class ToolTest : public AppFixture {
protected:
    // The controller becomes the window's root, so its view is on screen and can host the loading
    // overlay.
    void SetUp() override {
        controller = ui::ViewController::create();
        showRoot(controller);
        view = controller->view();
    }

    // Both blocks capture the Outcome by reference, so it must outlive the request: callers keep
    // it on their stack and await it before it goes out of scope.
    Tool::Success success(Outcome& out) {
        return [&out](const base::Json& answer) {
            out.answer = answer;
            out.onMainThread = base::DispatchQueue::isMainThread();
            out.calls++;
        };
    }
    Tool::Failure failure(Outcome& out) {
        return [&out](const AppError& error) {
            out.error = error;
            out.onMainThread = base::DispatchQueue::isMainThread();
            out.calls++;
        };
    }
    // Blocks are delivered on the main thread, so waiting means turning the main run loop, not
    // sleeping; the test fails if neither block runs within 60 seconds.
    void await(const Outcome& out) {
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return out.done(); }, 60));
    }
    // Sends one POST and returns only after its outcome is in, so by the time the caller checks
    // the overlay it has already been taken down.
    Outcome post(const std::string& path, const base::Json& fields, std::shared_ptr<ui::View> on) {
        Outcome out;
        Tool::POST(server().url(path), on, fields, success(out), failure(out));
        await(out);
        return out;
    }

    std::shared_ptr<ui::ViewController> controller;
    std::shared_ptr<ui::View> view;
};

TEST_F(ToolTest, PostWritesFieldsByNameEncodedAndHandsOverTheObject) {
    server().on("POST", "/api/Login", StubServer::Reply::json({{"retvalue", 0}, {"msg", {{"shopid", 7}}}}));
    // Form names go out in byte order, so a capital "Zeta" (0x5A) sorts before "amount". Values
    // are percent-encoded: the space in the phone becomes %20, and "&", "=" and "+" in the name
    // become %26, %3D and %2B, so they cannot split off or add fields. The Chinese characters go
    // as their percent-encoded UTF-8 bytes.
    base::Json fields = {{"phone", "138 0000"}, {"name", "商户&a=b+c"}, {"Zeta", "z"}, {"amount", 12}};

    Outcome out;
    Tool::POST(server().url("api/Login"), view, fields, success(out), failure(out));
    // The loading overlay stands while the request runs: undimmed, with the loading text.
    auto overlays = ui::ProgressOverlay::overlaysOn(*view);
    // Read right after POST returns and before the loop runs: the overlay is put up synchronously.
    ASSERT_EQ(overlays.size(), 1u);
    EXPECT_EQ(overlays[0]->detailsText(), "玩命加载中...");
    EXPECT_FALSE(overlays[0]->dimBackground());
    await(out);

    ASSERT_TRUE(out.answer);
    EXPECT_EQ((*out.answer)["msg"]["shopid"], 7);
    // Exactly one delivery, on the main thread, and the overlay is gone once the answer has
    // arrived.
    EXPECT_TRUE(out.onMainThread);
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(ui::ProgressOverlay::countOn(*view), 0u);

    auto request = server().lastRequest("/api/Login");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->body,
              "Zeta=z&amount=12&name=%E5%95%86%E6%88%B7%26a%3Db%2Bc&phone=138%200000");
    // The names come back as the server parsed them, in sending order, and field() decodes each
    // back to its original value.
    EXPECT_EQ(request->formNames(), (std::vector<std::string>{"Zeta", "amount", "name", "phone"}));
    EXPECT_EQ(request->field("name"), "商户&a=b+c");
    EXPECT_EQ(request->field("phone"), "138 0000");
}

TEST_F(ToolTest, FailuresComeAsTheTransportErrorAndRemoveTheOverlay) {
    struct Row {
        const char* name;
        StubServer::Reply reply;
    };
    // Each row is a reply that must not reach the success block: a non-2xx status, a non-JSON
    // content type, an empty body, JSON that is not an object, cut-off JSON, or an answer whose
    // msg alone is jsonAnswerBytes long and so pushes the body past the limit.
    const Row rows[] = {
        {"server error", StubServer::Reply::json({{"retvalue", 0}}, 500)},
        {"not found", StubServer::Reply::text("missing", 404)},
        {"html page", StubServer::Reply::text("<html>oops</html>", 200, "text/html")},
        {"empty body", StubServer::Reply::empty(200)},
        {"json array", StubServer::Reply::json(base::Json::array({1, 2}))},
        {"json text", StubServer::Reply::json("ok")},
        {"truncated json", StubServer::Reply::text("{\"retvalue\":", 200, "application/json")},
        {"answer past the JSON limit",
         StubServer::Reply::json({{"retvalue", 0}, {"msg", std::string(services::HttpOptions::jsonAnswerBytes, 'x')}})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Registering the route again replaces the previous row's reply; clearing the log ties the
        // "error---" check to this row's request only.
        server().on("POST", "/api/x", row.reply);
        log().clear();
        Outcome out = post("api/x", {{"a", "1"}}, view);
        EXPECT_FALSE(out.answer);
        ASSERT_TRUE(out.error);
        // Every failure comes out as the same error with one generic description, whatever the
        // server actually sent.
        EXPECT_EQ(out.error->domain, "com.morvela.reachabilityTest");
        EXPECT_EQ(out.error->code, -998);
        EXPECT_EQ(out.error->localizedDescription, "程序开了个小差,请稍后再试");
        EXPECT_TRUE(out.onMainThread);
        EXPECT_EQ(out.calls, 1);
        EXPECT_EQ(ui::ProgressOverlay::countOn(*view), 0u);
        EXPECT_TRUE(log().contains("error---"));
    }
}

TEST_F(ToolTest, OfflineFailsBeforeReturningWithoutOverlayOrRequest) {
    // With the network switched off, each call fails before it returns: calls is already 1 right
    // after the three calls, with no run loop turned.
    services::Reachability::setNetworkEnabled(false);
    server().on("POST", "/api/x", StubServer::Reply::json({{"retvalue", 0}}));
    auto image = ui::Image::solid({4, 4}, 0xFF336699);
    Outcome posted, uploaded, got;
    Tool::POST(server().url("api/x"), view, {{"a", "1"}}, success(posted), failure(posted));
    Tool::uploadImageWithImage(image, server().url("api/x"), view, success(uploaded), failure(uploaded));
    Tool::GET(server().url("api/x"), view, {}, success(got), failure(got));
    for (const Outcome* out : {&posted, &uploaded, &got}) {
        ASSERT_EQ(out->calls, 1);
        ASSERT_TRUE(out->error);
        EXPECT_EQ(out->error->localizedDescription, "没网还想调戏我");
        EXPECT_EQ(out->error->code, -998);
    }
    // No overlay was ever added to the view, and the reachability flag reads false.
    EXPECT_TRUE(view->subviews().empty());
    EXPECT_FALSE(Tool::rechabilityChange());
    // Turning the loop for a second gives any stray request or second delivery time to show up;
    // neither does.
    base::RunLoop::main().runFor(1);
    EXPECT_EQ(server().requestCount(), 0u);
    EXPECT_EQ(posted.calls + uploaded.calls + got.calls, 3);
}

TEST_F(ToolTest, NoViewMeansNoOverlayAndTheBlocksStillRun) {
    server().on("POST", "/api/ok", StubServer::Reply::json({{"retvalue", 0}}));
    server().on("POST", "/api/bad", StubServer::Reply::text("no", 500));
    Outcome good;
    // A null view skips the overlay entirely, checked across the whole window, yet the success
    // block still runs.
    Tool::POST(server().url("api/ok"), nullptr, {}, success(good), failure(good));
    EXPECT_EQ(ui::ProgressOverlay::countOn(*window()), 0u);
    await(good);
    EXPECT_TRUE(good.answer);
    // The failure path likewise runs without a view and leaves no overlay.
    Outcome bad = post("api/bad", {}, nullptr);
    EXPECT_TRUE(bad.error);
    EXPECT_EQ(ui::ProgressOverlay::countOn(*window()), 0u);
}

TEST_F(ToolTest, GetSendsTheParametersInTheQuery) {
    server().on("GET", "/api/list", StubServer::Reply::json({{"retvalue", 0}, {"msg", "ok"}}));
    Outcome out;
    // Query parameters are sorted like form fields, so "a" comes before "b" even though it is
    // given second, and the space becomes %20.
    Tool::GET(server().url("api/list"), view, {{"b", "x y"}, {"a", "中"}}, success(out), failure(out));
    await(out);
    ASSERT_TRUE(out.answer);
    auto request = server().lastRequest("/api/list");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->query, "a=%E4%B8%AD&b=x%20y");
}

TEST_F(ToolTest, ASlowServerRunsIntoTheTimeLimit) {
    // The bundle override lowers the request timeout to 0.3 s while the reply is held for 2 s, so
    // the timeout fires first and is reported as the generic failure.
    base::Bundle::main().setOverride("HttpRequestTimeout", 0.3);
    server().on("POST", "/api/slow", StubServer::Reply::json({{"retvalue", 0}}).after(2));
    Outcome out = post("api/slow", {}, view);
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->localizedDescription, "程序开了个小差,请稍后再试");
    EXPECT_EQ(ui::ProgressOverlay::countOn(*view), 0u);
}

TEST_F(ToolTest, TlsNeedsATrustedCertificate) {
    // A separate HTTPS stub with its own certificate. The first POST is refused because that
    // certificate is not trusted; the second succeeds once the HttpCAFile override points at the
    // stub's CA file.
    StubServer secure(StubServer::Scheme::Https);
    ASSERT_TRUE(secure.isRunning());
    secure.on("POST", "/api/x", StubServer::Reply::json({{"retvalue", 0}}));

    Outcome refused;
    Tool::POST(secure.url("api/x"), view, {}, success(refused), failure(refused));
    await(refused);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->localizedDescription, "程序开了个小差,请稍后再试");

    base::Bundle::main().setOverride("HttpCAFile", secure.caFile());
    Outcome accepted;
    Tool::POST(secure.url("api/x"), view, {}, success(accepted), failure(accepted));
    await(accepted);
    EXPECT_TRUE(accepted.answer);
}

// A back end that points elsewhere: the form, the token and the upload must not follow, and
// whatever the other server would answer is never taken as the back end's.
TEST_F(ToolTest, RedirectsAreFailuresAndNothingGoesToTheOtherServer) {
    StubServer other;
    // The other server answers any path with a success envelope carrying a token, so a followed
    // redirect would show up as an answer. A stored token is set so the upload has one it could
    // leak.
    other.setFallback([](const StubServer::Request&) { return StubServer::Reply::json({{"retvalue", 0}, {"token", "t"}}); });
    base::UserDefaults::standard().setString("token", "tok-secret");
    auto image = ui::Image::solid({4, 4}, 0xFF336699);
    // Each redirect status is registered for both methods, since the upload goes out as a POST
    // like the form.
    for (int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        for (const char* method : {"GET", "POST"}) {
            auto reply = StubServer::Reply::json({{"retvalue", 0}}, status);
            reply.headers = {{"Location", other.url("api/Login")}};
            server().on(method, "/api/Login", reply);
        }
        Outcome posted, got, uploaded;
        Tool::POST(server().url("api/Login"), view, {{"account", "13800000000"}}, success(posted), failure(posted));
        Tool::GET(server().url("api/Login"), view, {{"token", "tok-secret"}}, success(got), failure(got));
        Tool::uploadImageWithImage(image, server().url("api/Login"), view, success(uploaded), failure(uploaded));
        for (Outcome* out : {&posted, &got, &uploaded}) {
            await(*out);
            EXPECT_FALSE(out->answer);
            ASSERT_TRUE(out->error);
            EXPECT_EQ(out->error->localizedDescription, "程序开了个小差,请稍后再试");
        }
        EXPECT_EQ(ui::ProgressOverlay::countOn(*view), 0u);
    }
    // Across all five statuses, each with three calls, the other server saw no request, so neither
    // form, token nor image went to it.
    EXPECT_EQ(other.requestCount(), 0u);
}

class ToolUploadTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        auto& defaults = base::UserDefaults::standard();
        // The upload takes the shop id, token and qrcode from user defaults, and the route answers
        // with a picture name.
        defaults.setInteger("shopId", 123);
        defaults.setString("token", "tok-secret");
        defaults.setString("qrcode", "QR 9&1");
        server().on("POST", "/api/UpdateKXShoppic", StubServer::Reply::json({{"retvalue", 0}, {"picname", "p.png"}}));
    }
    // A 20 by 10 solid image, so the decoded upload's dimensions can be checked against it.
    std::shared_ptr<ui::Image> image = ui::Image::solid({20, 10}, 0xFFCC2200);
};

TEST_F(ToolUploadTest, SendsFieldsThenTheJpegFilePart) {
    Outcome out;
    Tool::uploadImageWithImage(image, server().url("api/UpdateKXShoppic"), view, success(out), failure(out));
    // The overlay stands while the upload runs.
    EXPECT_EQ(ui::ProgressOverlay::countOn(*view), 1u);
    await(out);
    ASSERT_TRUE(out.answer);
    EXPECT_EQ((*out.answer)["picname"], "p.png");
    EXPECT_EQ(ui::ProgressOverlay::countOn(*view), 0u);

    auto request = server().lastRequest("/api/UpdateKXShoppic");
    ASSERT_TRUE(request);
    // Exactly three multipart parts, in this order: the stored qrcode under the name "shopcode",
    // the token, then the file.
    ASSERT_EQ(request->parts.size(), 3u);
    EXPECT_EQ(request->parts[0].name, "shopcode");
    EXPECT_EQ(request->parts[0].data, "QR 9&1");
    EXPECT_EQ(request->parts[1].name, "token");
    EXPECT_EQ(request->parts[1].data, "tok-secret");
    const auto& file = request->parts[2];
    EXPECT_EQ(file.name, "file");
    // The file name is the shop id plus ".png", even though the part declares image/jpeg.
    EXPECT_EQ(file.fileName, "123.png");
    EXPECT_EQ(file.contentType, "image/jpeg");
    // Decoding the part's bytes checks that a real image went over, at the original pixel size.
    auto decoded = ui::Image::fromData(std::vector<uint8_t>(file.data.begin(), file.data.end()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), image->pixelWidth());
    EXPECT_EQ(decoded->pixelHeight(), image->pixelHeight());

    // The request's fields are logged with the token masked as "***" and never in the clear.
    EXPECT_TRUE(log().contains("httpDic---"));
    EXPECT_TRUE(log().contains("***"));
    EXPECT_FALSE(log().contains("tok-secret"));
    EXPECT_TRUE(log().contains("上传图片 文件流"));
    EXPECT_TRUE(log().contains("成功"));
}

TEST_F(ToolUploadTest, ShopIdStoredAsTextStillNamesTheFile) {
    // Overwrites SetUp's integer 123 with text; the file name still reads "77.png".
    base::UserDefaults::standard().setString("shopId", "77");
    Outcome out;
    Tool::uploadImageWithImage(image, server().url("api/UpdateKXShoppic"), nullptr, success(out), failure(out));
    await(out);
    auto request = server().lastRequest("/api/UpdateKXShoppic");
    ASSERT_TRUE(request && request->part("file"));
    EXPECT_EQ(request->part("file")->fileName, "77.png");
}

TEST_F(ToolUploadTest, ABackgroundLoopUploadsOneAfterAnotherWhileTheMainLoopDelivers) {
    constexpr int count = 3;
    std::atomic<int> succeeded{0};
    std::atomic<bool> finished{false};
    std::atomic<bool> allOnMain{true};
    auto picture = image;
    auto url = server().url("api/UpdateKXShoppic");
    // The background block captures image and URL by value and the counters by reference. Those
    // references stay valid because the main thread blocks in runUntil until finished is set.
    base::DispatchQueue::global().async([&, picture, url] {
        for (int i = 0; i < count; i++) {
            // A fresh semaphore per upload makes the uploads run one after another. The blocks
            // signal it from the main thread, so without the main loop turning the background
            // thread would wait forever.
            base::Semaphore semaphore;
            Tool::uploadImageWithImage(
                picture, url, nullptr,
                [&](const base::Json&) {
                    if (!base::DispatchQueue::isMainThread()) allOnMain = false;
                    succeeded++;
                    semaphore.signal();
                },
                [&](const AppError&) {
                    if (!base::DispatchQueue::isMainThread()) allOnMain = false;
                    semaphore.signal();
                });
            semaphore.wait();
        }
        finished = true;
    });
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return finished.load(); }, 60));
    EXPECT_EQ(succeeded.load(), count);
    EXPECT_TRUE(allOnMain.load());
    // Three serial uploads mean exactly three requests.
    EXPECT_EQ(server().requestsTo("/api/UpdateKXShoppic").size(), static_cast<size_t>(count));
}

TEST_F(ToolUploadTest, OfflineFromABackgroundThreadStillReportsOnTheMainThread) {
    services::Reachability::setNetworkEnabled(false);
    std::atomic<bool> finished{false};
    std::atomic<bool> onMain{false};
    std::string text;
    auto picture = image;
    auto url = server().url("api/UpdateKXShoppic");
    // Even when the failure is known before any request is made, a call from a background thread
    // gets its failure block on the main thread.
    base::DispatchQueue::global().async([&, picture, url] {
        base::Semaphore semaphore;
        Tool::uploadImageWithImage(
            picture, url, nullptr, [&](const base::Json&) { semaphore.signal(); },
            [&](const AppError& error) {
                onMain = base::DispatchQueue::isMainThread();
                // text is written on the main thread and read only after finished is set, which
                // follows the semaphore.
                text = error.localizedDescription;
                semaphore.signal();
            });
        semaphore.wait();
        finished = true;
    });
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return finished.load(); }, 60));
    EXPECT_TRUE(onMain.load());
    EXPECT_EQ(text, "没网还想调戏我");
}

TEST_F(ToolTest, StandardFailureShowsTheErrorOverTheWindowForAMoment) {
    // The standard failure block shows the error's text over the window, not over the screen's
    // view, and removes it within 0.8 s.
    standardFailure()(AppError::offline());
    EXPECT_TRUE(Succeeded(expect("没网还想调戏我")));
    EXPECT_EQ(ui::ProgressOverlay::countOn(*window()), 1u);
    EXPECT_EQ(ui::ProgressOverlay::countOn(*view), 0u);
    EXPECT_TRUE(Succeeded(wait(0.8)));
    EXPECT_TRUE(Succeeded(absent("没网还想调戏我")));
    EXPECT_EQ(ui::ProgressOverlay::countOn(*window()), 0u);
}

TEST_F(ToolTest, AnErrorEnvelopeIsStillAnAnswerForTheReplyCheck) {
    // A retvalue of -1 with a message is still a well-formed JSON object, so it reaches the
    // success block; judging the envelope is left to the caller.
    server().on("POST", "/api/x", StubServer::Reply::json({{"retvalue", -1}, {"msg", "无此数据!!"}}));
    Outcome out = post("api/x", {}, view);
    ASSERT_TRUE(out.answer);
    EXPECT_EQ((*out.answer)["retvalue"], -1);
}

TEST_F(ToolTest, SuccessOverlayStandsOverTheGivenViewForAMoment) {
    // showSuccess puts a custom-view overlay on the view it is given and removes it within a
    // second.
    showSuccess("更新成功", view);
    auto overlays = ui::ProgressOverlay::overlaysOn(*view);
    ASSERT_EQ(overlays.size(), 1u);
    EXPECT_EQ(overlays[0]->mode(), ui::ProgressOverlayMode::customView);
    EXPECT_TRUE(Succeeded(expect("更新成功")));
    EXPECT_TRUE(Succeeded(wait(1)));
    EXPECT_TRUE(Succeeded(absent("更新成功")));
    EXPECT_EQ(ui::ProgressOverlay::countOn(*view), 0u);
}

}  // namespace
