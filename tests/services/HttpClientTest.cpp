/*
 * Exercises the HTTP client against local stub servers: form and multipart encoding, status and
 * redirect handling, transport error kinds, time limits, cancellation and the in-flight count, the
 * network switch and certificate checks. Requests are asynchronous and their completions are
 * queued on the main run loop. Each test therefore pumps that loop, through pumpUntilDone or
 * getAndWait, until its recorder has been called. SetUp returns the clock, loop, bundle overrides
 * and registered resets to a known state. TearDown cancels anything still in flight.
 */
#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/ResetRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Reachability.h"
#include "tests/support/StubServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using services::FormFields;
using services::HttpClient;
using services::HttpErrorKind;
using services::HttpResponse;

namespace {

// Filled by a completion: how many times it ran and the last response; kept in a shared_ptr so the
// callback's copy stays valid.
struct Outcome {
    int calls = 0;
    HttpResponse response;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Real time and an empty loop, so a manual clock or tasks left by an earlier test cannot
        // change timing here.
        base::Clock::shared().useReal();
        base::RunLoop::main().reset();
        base::Bundle::main().clearOverrides();
        base::ResetRegistry::resetAll();
        ASSERT_TRUE(server.isRunning());
    }
    void TearDown() override {
        // Completions capture test state; cancelling keeps any late one from running after the
        // test.
        client.cancelAll();
        base::Bundle::main().clearOverrides();
        base::ResetRegistry::resetAll();
    }

    std::shared_ptr<Outcome> outcome() { return std::make_shared<Outcome>(); }
    static HttpClient::Completion recorder(const std::shared_ptr<Outcome>& out) {
        // The lambda copies the shared_ptr, so the Outcome lives as long as the client holds the
        // callback.
        return [out](const HttpResponse& response) {
            out->calls++;
            out->response = response;
        };
    }
    bool pumpUntilDone(const std::shared_ptr<Outcome>& out, double seconds = 5) {
        // Runs main-loop tasks until the first completion has run or the limit passes; false means
        // it timed out.
        return base::RunLoop::main().runUntil([&] { return out->calls > 0; }, seconds);
    }
    HttpResponse getAndWait(const std::string& url, const services::HttpOptions& options = {}) {
        auto out = outcome();
        client.get(url, recorder(out), options);
        // A timeout is only recorded, and the default response is then returned to the caller.
        EXPECT_TRUE(pumpUntilDone(out));
        return out->response;
    }

    StubServer server;
    HttpClient client;  // after the server: stops first
};

TEST(HttpFormEncoding, PercentEncodingKeepsOnlyUnreservedCharacters) {
    struct Case {
        std::string text, encoded;
    } cases[] = {
        {"abcXYZ019", "abcXYZ019"},
        {"-._~", "-._~"},
        {"a b", "a%20b"},
        {"&", "%26"},
        {"=", "%3D"},
        {"+", "%2B"},
        {"/?#%", "%2F%3F%23%25"},
        {"中文", "%E4%B8%AD%E6%96%87"},
        {"，！", "%EF%BC%8C%EF%BC%81"},
        {"", ""},
        {std::string("\0\n", 2), "%00%0A"},
    };
    // Only letters, digits and -._~ stay as they are; every other byte, each UTF-8 byte of a
    // character included, becomes %XX in upper case. The NUL case is built with an explicit length
    // so the string does not end at it.
    for (const auto& c : cases) EXPECT_EQ(HttpClient::percentEncode(c.text), c.encoded) << c.text;
}

TEST(HttpFormEncoding, FieldsGoOutSortedByNameWhateverTheBuildOrder) {
    struct Case {
        FormFields fields;
        std::string body;
    } cases[] = {
        {{{"token", "t"}, {"shopcode", "s"}, {"a", "1"}}, "a=1&shopcode=s&token=t"},
        {{{"b", "2"}, {"a", "1"}, {"b", "1"}}, "a=1&b=2&b=1"},  // repeated names keep their order
        {{{"b", "x"}, {"B", "y"}, {"_", "z"}}, "B=y&_=z&b=x"},   // byte order: upper case first
        {{{"名", "值 &=+"}}, "%E5%90%8D=%E5%80%BC%20%26%3D%2B"},
        {{{"empty", ""}}, "empty="},
        {{}, ""},
    };
    // The sort is stable and by byte: B (0x42) before _ (0x5F) before b (0x62), and repeated names
    // keep their build order.
    for (const auto& c : cases) EXPECT_EQ(HttpClient::formBody(c.fields), c.body);
}

TEST(HttpFormEncoding, DictionaryMembersBecomeTextFields) {
    base::Json object = {{"shopId", 123}, {"name", "店"}, {"ok", true}};
    FormFields fields = HttpClient::formFields(object);
    // Numbers go out as digits and true as 1, and the members sort by name like any other fields.
    EXPECT_EQ(HttpClient::formBody(fields), "name=%E5%BA%97&ok=1&shopId=123");
}

TEST_F(HttpClientTest, FormPostSendsSortedEncodedFieldsThatDecodeBack) {
    server.on("POST", "/api/Login", StubServer::Reply::json({{"retvalue", 0}}));
    // Values chosen to need encoding: a space, &, =, +, non-ASCII text and an empty value.
    FormFields fields = {{"phone", "138 0000"}, {"password", "a&b=c+d"}, {"address", "北京 朝阳"}, {"empty", ""}};
    auto out = outcome();
    client.postForm(server.url("api/Login"), fields, recorder(out));
    ASSERT_TRUE(pumpUntilDone(out));

    ASSERT_TRUE(out->response.ok()) << out->response.error.description();
    EXPECT_EQ(out->response.status, 200);
    EXPECT_EQ(out->response.body, R"({"retvalue":0})");
    auto request = server.lastRequest("/api/Login");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request->body, HttpClient::formBody(fields));
    StubServer::Fields expected = {{"address", "北京 朝阳"}, {"empty", ""}, {"password", "a&b=c+d"}, {"phone", "138 0000"}};
    // The stub decodes the body back, so equality shows the encoding round-trips.
    EXPECT_EQ(request->form, expected);
    EXPECT_TRUE(request->header("Cookie").empty());
}

TEST_F(HttpClientTest, MultipartPutsSortedTextFieldsBeforeTheFilePart) {
    server.on("POST", "/api/upload", StubServer::Reply::json({{"retvalue", 0}}));
    // 21 bytes with NULs, CR LF and a line that looks like a boundary, to show the file part is
    // sent byte for byte.
    std::string jpeg("\xFF\xD8\xFF\xE0\0\x10JFIF\0binary\r\n--tail", 21);
    services::HttpFilePart file{"file", "123.png", "image/jpeg", jpeg};
    auto out = outcome();
    client.postMultipart(server.url("/api/upload"), {{"token", "tok&en"}, {"shopcode", "店铺 1"}}, file, recorder(out));
    ASSERT_TRUE(pumpUntilDone(out));
    ASSERT_TRUE(out->response.ok()) << out->response.error.description();

    auto request = server.lastRequest("/api/upload");
    ASSERT_TRUE(request);
    // rfind from position 0 tests for the prefix; the boundary itself varies.
    EXPECT_EQ(request->header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
    // The text fields sorted by name, then the file part last.
    ASSERT_EQ(request->parts.size(), 3u);
    EXPECT_EQ(request->parts[0].name, "shopcode");
    EXPECT_EQ(request->parts[0].data, "店铺 1");
    EXPECT_TRUE(request->parts[0].fileName.empty());
    EXPECT_EQ(request->parts[1].name, "token");
    EXPECT_EQ(request->parts[1].data, "tok&en");
    EXPECT_EQ(request->parts[2].name, "file");
    EXPECT_EQ(request->parts[2].fileName, "123.png");
    EXPECT_EQ(request->parts[2].contentType, "image/jpeg");
    EXPECT_EQ(request->parts[2].data, jpeg);
}

TEST_F(HttpClientTest, GetDeliversStatusHeadersAndBodyBytesOnTheMainLoop) {
    // 16 binary bytes with NULs inside, so the length must be given.
    std::string bytes("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    StubServer::Reply reply = StubServer::Reply::text(bytes, 200, "image/png");
    reply.headers = {{"X-Stub", "yes"}};
    server.on("GET", "/Image/shop/a.png", reply);

    auto out = outcome();
    std::thread::id completionThread;
    // The query is sent percent-encoded and the stub decodes name back to its character.
    client.get(server.url("/Image/shop/a.png?w=2&name=%E5%BA%97"), [&, out](const HttpResponse& response) {
        completionThread = std::this_thread::get_id();
        out->calls++;
        out->response = response;
    });
    EXPECT_EQ(out->calls, 0);  // never synchronously
    ASSERT_TRUE(pumpUntilDone(out));

    // The completion runs on the thread pumping the main loop, not on a network thread.
    EXPECT_EQ(completionThread, std::this_thread::get_id());
    ASSERT_TRUE(out->response.ok()) << out->response.error.description();
    EXPECT_EQ(out->response.body, bytes);
    // Header lookup ignores case.
    EXPECT_EQ(out->response.header("content-type"), "image/png");
    EXPECT_EQ(out->response.header("x-stub"), "yes");
    auto request = server.lastRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "GET");
    EXPECT_EQ(request->path, "/Image/shop/a.png");
    EXPECT_EQ(request->field("name"), "店");
}

TEST_F(HttpClientTest, StatusOutsideTwoHundredsIsAFailureThatKeepsTheAnswer) {
    struct Case {
        int status;
        bool ok;
    } cases[] = {{200, true}, {201, true}, {204, true}, {299, true}, {301, false}, {400, false},
                 {404, false}, {500, false}, {503, false}};
    for (const auto& c : cases) {
        std::string path = "/status/" + std::to_string(c.status);
        // 204 is given an empty body; the others send text.
        server.on("GET", path, StubServer::Reply::text(c.status == 204 ? "" : "server text", c.status));
        HttpResponse response = getAndWait(server.url(path));
        EXPECT_EQ(response.ok(), c.ok) << c.status;
        EXPECT_EQ(response.status, c.status);
        // Failures keep their status code alongside the error kind.
        EXPECT_EQ(response.error.kind, c.ok ? HttpErrorKind::None : HttpErrorKind::BadStatus) << c.status;
    }
    // A path with no route answers 404.
    EXPECT_EQ(getAndWait(server.url("/nowhere")).error.kind, HttpErrorKind::BadStatus);
}

// Pictures and pages may move (a CDN, http to https); a form never goes where a 3xx points.
TEST_F(HttpClientTest, OnlyAGetFollowsRedirectsAndOnlySoFar) {
    // A second server as the redirect target, so its request log shows which methods reached it.
    StubServer other;
    other.on("GET", "/picture.png", StubServer::Reply::text("picture", 200, "image/png"));
    other.on("POST", "/picture.png", StubServer::Reply::text("taken", 200));
    auto moved = [](int status, const std::string& to) {
        auto reply = StubServer::Reply::text("moved", status);
        reply.headers = {{"Location", to}};
        return reply;
    };
    // For each status the GET follows; form and multipart posts stop at the 3xx with BadStatus; a
    // GET with maxRedirects 0 also stops.
    for (int status : {301, 302, 307, 308}) {
        SCOPED_TRACE(status);
        server.on("GET", "/a.png", moved(status, other.url("picture.png")));
        server.on("POST", "/a.png", moved(status, other.url("picture.png")));
        HttpResponse got = getAndWait(server.url("a.png"));
        ASSERT_TRUE(got.ok()) << got.error.description();
        EXPECT_EQ(got.body, "picture");
        // The response url is the final address after the redirect.
        EXPECT_EQ(got.url, other.url("picture.png"));

        auto posted = outcome();
        client.postForm(server.url("a.png"), {{"password", "secret"}}, recorder(posted));
        ASSERT_TRUE(pumpUntilDone(posted));
        EXPECT_EQ(posted->response.error.kind, HttpErrorKind::BadStatus);
        EXPECT_EQ(posted->response.status, status);

        auto uploaded = outcome();
        client.postMultipart(server.url("a.png"), {{"token", "secret"}}, {"file", "a.png", "image/png", "x"},
                             recorder(uploaded));
        ASSERT_TRUE(pumpUntilDone(uploaded));
        EXPECT_EQ(uploaded->response.error.kind, HttpErrorKind::BadStatus);

        services::HttpOptions none;
        none.maxRedirects = 0;
        EXPECT_EQ(getAndWait(server.url("a.png"), none).error.kind, HttpErrorKind::BadStatus);
    }
    // One GET per status, four in all, and no POST reached the target.
    EXPECT_EQ(other.requestsTo("/picture.png").size(), 4u);
    for (const auto& request : other.requests()) EXPECT_EQ(request.method, "GET");

    // A loop ends after a few hops, and a redirect leaves http(s) never.
    server.on("GET", "/loop", moved(302, server.url("loop")));
    EXPECT_FALSE(getAndWait(server.url("loop")).ok());
    // However many hops the client allows, the looping route sees at most four requests.
    EXPECT_LE(server.requestsTo("/loop").size(), 4u);
    server.on("GET", "/file", moved(302, "file:///etc/passwd"));
    HttpResponse file = getAndWait(server.url("file"));
    EXPECT_FALSE(file.ok());
    // The body must not contain anything read from the local file.
    EXPECT_EQ(file.body.find("root:"), std::string::npos);
}

TEST_F(HttpClientTest, EmptyBodyIsASuccessWithNoBytes) {
    server.on("POST", "/empty", StubServer::Reply::empty(200));
    auto out = outcome();
    client.postForm(server.url("/empty"), {}, recorder(out));
    ASSERT_TRUE(pumpUntilDone(out));
    EXPECT_TRUE(out->response.ok()) << out->response.error.description();
    EXPECT_TRUE(out->response.body.empty());
    // With no fields the posted body is empty as well.
    EXPECT_TRUE(server.lastRequest()->body.empty());
}

TEST_F(HttpClientTest, TransportFailuresHaveTheirKinds) {
    std::string closedPort;
    {
        // A server started and stopped at once leaves a base URL whose port no longer listens.
        StubServer gone;
        closedPort = gone.baseURL();
    }
    server.on("GET", "/big", StubServer::Reply::text(std::string(1000, 'x')));
    // A 100-byte limit against a 1000-byte body.
    services::HttpOptions small;
    small.maxBodyBytes = 100;
    struct Case {
        std::string url;
        services::HttpOptions options;
        HttpErrorKind kind;
    } cases[] = {
        {closedPort + "/x", {}, HttpErrorKind::CannotConnect},
        {"ftp://127.0.0.1/x", {}, HttpErrorKind::BadURL},
        {"file:///etc/passwd", {}, HttpErrorKind::BadURL},
        {"not a url", {}, HttpErrorKind::BadURL},
        {server.url("/big"), small, HttpErrorKind::TooLarge},
    };
    for (const auto& c : cases) {
        HttpResponse response = getAndWait(c.url, c.options);
        EXPECT_EQ(response.error.kind, c.kind) << c.url << ": " << response.error.description();
        // Every failure kind carries a non-empty text.
        EXPECT_FALSE(response.error.text.empty());
    }
}

TEST_F(HttpClientTest, SlowServerFailsAtTheRequestTimeLimit) {
    // The reply waits 3 s; the 0.3 s limit fires well before, and 2 s leaves room for a slow
    // machine.
    server.on("GET", "/slow", StubServer::Reply::text("late").after(3));
    services::HttpOptions options;
    options.timeout = 0.3;
    auto started = std::chrono::steady_clock::now();
    HttpResponse response = getAndWait(server.url("/slow"), options);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(response.error.kind, HttpErrorKind::TimedOut);
    EXPECT_LT(took, 2.0);
}

TEST_F(HttpClientTest, TimeLimitComesFromTheBundleByDefault) {
    // With no timeout in the options the bundle's HttpRequestTimeout applies; pumping for only 2 s
    // shows the 3 s reply was not awaited.
    base::Bundle::main().setOverride("HttpRequestTimeout", 0.3);
    server.on("POST", "/slow", StubServer::Reply::text("late").after(3));
    auto out = outcome();
    client.postForm(server.url("/slow"), {{"a", "1"}}, recorder(out));
    ASSERT_TRUE(pumpUntilDone(out, 2));
    EXPECT_EQ(out->response.error.kind, HttpErrorKind::TimedOut);
}

TEST_F(HttpClientTest, CancelledRequestNeverCallsBack) {
    server.on("GET", "/slow", StubServer::Reply::text("late").after(0.3));
    auto out = outcome();
    auto id = client.get(server.url("/slow"), recorder(out));
    // Waits until the server has the request, so the cancel hits a request really in flight.
    ASSERT_TRUE(server.waitForRequests(1, 5));
    EXPECT_EQ(client.inFlightCount(), 1u);
    client.cancel(id);
    EXPECT_EQ(client.inFlightCount(), 0u);
    // Runs past the 0.3 s reply, long enough for a completion to have been delivered.
    base::RunLoop::main().runFor(0.6);
    EXPECT_EQ(out->calls, 0);
    client.cancel(id);  // twice is harmless
}

TEST_F(HttpClientTest, CancelAfterTheAnswerArrivedStillDropsTheCompletion) {
    server.on("GET", "/fast", StubServer::Reply::text("hello"));
    auto out = outcome();
    auto id = client.get(server.url("/fast"), recorder(out));
    // Wait (without running the loop) until the completion is queued on the main loop.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!base::RunLoop::main().hasPendingTasks() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(base::RunLoop::main().hasPendingTasks());
    // The completion is already queued; cancel must still drop it and lower the count.
    client.cancel(id);
    base::RunLoop::main().runPending();
    EXPECT_EQ(out->calls, 0);
    EXPECT_EQ(client.inFlightCount(), 0u);
}

TEST_F(HttpClientTest, InFlightCountHoldsUntilTheCompletionHasRun) {
    server.on("GET", "/a", StubServer::Reply::text("a"));
    size_t countInside = 99;
    int calls = 0;
    client.get(server.url("/a"), [&](const HttpResponse&) {
        countInside = client.inFlightCount();
        calls++;
    });
    client.get(server.url("/a"), [&](const HttpResponse&) { calls++; });
    EXPECT_EQ(client.inFlightCount(), 2u);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return client.inFlightCount() == 0; }, 5));
    EXPECT_EQ(calls, 2);
    // Seen from inside the first completion, the count still includes that request.
    EXPECT_GE(countInside, 1u);
}

TEST_F(HttpClientTest, CompletionDroppedByALoopResetLeavesTheCount) {
    server.on("GET", "/fast", StubServer::Reply::text("hello"));
    auto out = outcome();
    client.get(server.url("/fast"), recorder(out));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!base::RunLoop::main().hasPendingTasks() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A reset discards the queued completion; the count falls to zero without it running.
    base::RunLoop::main().reset();
    EXPECT_EQ(client.inFlightCount(), 0u);
    EXPECT_EQ(out->calls, 0);
}

TEST_F(HttpClientTest, ManualClockWaitsForAnAnswerBeforeMovingTime) {
    server.on("GET", "/a", StubServer::Reply::text("a").after(0.1));
    // With manual time, the loop must not jump ahead to the 1 s task while the 0.1 s reply is
    // still due.
    base::Clock::shared().useManual();
    bool timedOut = false;
    base::RunLoop::main().postDelayed(1, [&] { timedOut = true; });
    auto out = outcome();
    client.get(server.url("/a"), recorder(out));
    base::RunLoop::main().runUntil([&] { return out->calls > 0 || timedOut; }, 5);
    EXPECT_EQ(out->calls, 1);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(out->response.ok());
    // Back to real time for whatever follows.
    base::Clock::shared().useReal();
}

TEST_F(HttpClientTest, NetworkSwitchOffFailsWithoutTouchingTheServer) {
    server.on("GET", "/a", StubServer::Reply::text("a"));
    // With the network off the request fails as NotConnected, still through the loop and never
    // synchronously.
    services::Reachability::setNetworkEnabled(false);
    auto out = outcome();
    client.get(server.url("/a"), recorder(out));
    EXPECT_EQ(out->calls, 0);
    ASSERT_TRUE(pumpUntilDone(out));
    EXPECT_EQ(out->response.error.kind, HttpErrorKind::NotConnected);
    EXPECT_EQ(server.requestCount(), 0u);
}

class HttpsClientTest : public HttpClientTest {
protected:
    // A second server speaking HTTPS, whose certificate the client does not accept by default.
    StubServer secure{StubServer::Scheme::Https};
};

TEST_F(HttpsClientTest, SelfSignedCertificateIsRefusedUntilItsCAIsConfigured) {
    ASSERT_TRUE(secure.isRunning());
    secure.on("GET", "/page", StubServer::Reply::text("secret"));

    HttpResponse refused = getAndWait(secure.url("/page"));
    EXPECT_EQ(refused.error.kind, HttpErrorKind::SecureConnection) << refused.error.description();
    EXPECT_TRUE(refused.body.empty());

    // Pointing HttpCAFile at the stub's CA makes the same request succeed.
    base::Bundle::main().setOverride("HttpCAFile", secure.caFile());
    HttpResponse accepted = getAndWait(secure.url("/page"));
    ASSERT_TRUE(accepted.ok()) << accepted.error.description();
    EXPECT_EQ(accepted.body, "secret");

    // The certificate names 127.0.0.1 only: another name for the same server is refused.
    std::string byName = "https://localhost:" + std::to_string(secure.port()) + "/page";
    EXPECT_EQ(getAndWait(byName).error.kind, HttpErrorKind::SecureConnection);
}

}  // namespace
