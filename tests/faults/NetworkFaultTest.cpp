// Network faults against the screens' requests: whatever the server does wrong, every request
// through the request layer ends in its failure block with the standard message, within the
// request time limit, and never in its success block.
#include "net/AppError.h"
#include "net/Tool.h"
#include "platform/base/Bundle.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Image.h"
#include "shop/TrendTool.h"
#include "tests/faults/FaultServer.h"
#include "tests/support/AppFixture.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

using Fault = FaultServer::Fault;

enum class Kind { Post, Get, Upload };

// The screens' requests: the kind of call and the path each makes.
struct ScreenRequest {
    const char* screen;
    Kind kind;
    const char* path;
};

const ScreenRequest kScreenRequests[] = {
    {"login", Kind::Post, "api/Login"},
    {"registration", Kind::Post, "api/Add"},
    {"registration code", Kind::Post, "api/SendSMS"},
    {"password reset", Kind::Post, "api/UpdatePwd"},
    {"pay password reset", Kind::Post, "api/UpdatePayPwd"},
    {"settings logout", Kind::Post, "api/RomverToken"},
    {"location map", Kind::Post, "api/Itude"},
    {"map cloud point", Kind::Post, "geodata/v3/poi/create"},
    {"home shop picture", Kind::Upload, "api/UpdateKXShoppic"},
    {"shop news page", Kind::Get, "api/KXShopNews/11"},
};

constexpr double kTimeLimit = 2;  // seconds, the request limit for these tests

struct Outcome {
    int successes = 0;
    int failures = 0;
    std::string message;
};

class RequestFaults : public AppFixture {
protected:
    RequestFaults() {
        base::Bundle::main().setOverride("HttpRequestTimeout", kTimeLimit);
        base::Bundle::main().setOverride("HttpConnectTimeout", kTimeLimit);
    }

    // Sends one screen's request to base; its outcome fills in when a block runs.
    static std::shared_ptr<Outcome> send(const ScreenRequest& request, const std::string& base) {
        auto outcome = std::make_shared<Outcome>();
        auto success = [outcome](const base::Json&) { ++outcome->successes; };
        auto failure = [outcome](const AppError& error) {
            ++outcome->failures;
            outcome->message = error.localizedDescription;
        };
        std::string url = base + "/" + request.path;
        base::Json fields = {{"token", "t0ken"}, {"phone", "13800000000"}};
        switch (request.kind) {
        case Kind::Post: Tool::POST(url, nullptr, fields, success, failure); break;
        case Kind::Get: Tool::GET(url, nullptr, fields, success, failure); break;
        case Kind::Upload: Tool::uploadImageWithImage(picture(), url, nullptr, success, failure); break;
        }
        return outcome;
    }

    static std::vector<Outcome> waitFor(const std::vector<std::shared_ptr<Outcome>>& outcomes) {
        base::RunLoop::main().runUntil(
            [&] {
                for (auto& o : outcomes)
                    if (o->successes + o->failures == 0) return false;
                return true;
            },
            kTimeLimit + 5);
        std::vector<Outcome> result;
        for (auto& o : outcomes) result.push_back(*o);
        return result;
    }

    // Every screen's request at once against base; answers when all have ended.
    std::vector<Outcome> sendAll(const std::string& base) {
        std::vector<std::shared_ptr<Outcome>> outcomes;
        for (const auto& request : kScreenRequests) outcomes.push_back(send(request, base));
        return waitFor(outcomes);
    }

    static std::shared_ptr<ui::Image> picture() {
        auto bytes = std::vector<uint8_t>();
        std::ifstream in(std::string(MORVELA_RESOURCES_DIR) + "/images/bg_header.jpg", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return ui::Image::fromData(bytes);
    }
};

class NetworkFault : public RequestFaults, public ::testing::WithParamInterface<const char*> {};

TEST_P(NetworkFault, EveryScreensRequestFailsWithTheStandardMessageWithinTheLimit) {
    std::string fault = GetParam();
    // The host a redirect points at answers every path with a well-formed success.
    server().setFallback([](const StubServer::Request&) {
        return StubServer::Reply::json({{"code", "1"}, {"msg", "ok"}, {"data", base::Json::object()}});
    });
    std::string elsewhere = "http://localhost:" + std::to_string(server().port());
    std::unique_ptr<FaultServer> faulty;
    std::string base;
    if (fault == "refused") {
        base = "http://127.0.0.1:" + std::to_string(FaultServer::closedPort());
    } else {
        Fault kind = fault == "reset" ? Fault::ResetMidBody
                     : fault == "trickle" ? Fault::Trickle
                     : fault == "50MB" ? Fault::HugeBody
                     : fault == "redirect" ? Fault::RedirectAway
                                           : Fault::InvalidUtf8;
        faulty = std::make_unique<FaultServer>(kind, elsewhere);
        base = faulty->baseURL();
    }

    auto started = std::chrono::steady_clock::now();
    auto outcomes = sendAll(base);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    EXPECT_LT(seconds, kTimeLimit + 2) << "a request outlived the time limit";
    for (size_t i = 0; i < outcomes.size(); ++i) {
        SCOPED_TRACE(std::string(kScreenRequests[i].screen) + " (" + kScreenRequests[i].path + ")");
        EXPECT_EQ(outcomes[i].successes, 0);
        EXPECT_EQ(outcomes[i].failures, 1);
        EXPECT_EQ(outcomes[i].message, "程序开了个小差,请稍后再试");
    }
    if (fault == "redirect") {
        EXPECT_EQ(server().requestCount(), 0u) << "a request went on to another host";
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, NetworkFault,
                         ::testing::Values("refused", "reset", "trickle", "invalid_utf8", "50MB", "redirect"));

// A kept-alive connection that dies once the server has read the next request whole: the
// server may have acted on it, so a post or an upload is not sent again and fails; a GET is
// asked again on a new connection and answered.
TEST_F(RequestFaults, ARequestWhoseKeptConnectionDiesIsSentAgainOnlyWhenItIsAGet) {
    for (const auto& request : kScreenRequests) {
        SCOPED_TRACE(std::string(request.screen) + " (" + request.path + ")");
        FaultServer faulty(Fault::DropSecondRequest);
        auto first = waitFor({send({"first", Kind::Get, "api/first"}, faulty.baseURL())});
        ASSERT_EQ(first[0].successes, 1) << "the connection is not kept for the next request";

        auto outcome = waitFor({send(request, faulty.baseURL())})[0];

        std::vector<int> places;  // the request's places on the connections it arrived on
        for (const auto& arrival : faulty.arrivals())
            if (arrival.path == std::string("/") + request.path) places.push_back(arrival.onConnection);
        if (request.kind == Kind::Get) {
            EXPECT_EQ(outcome.successes, 1);
            EXPECT_EQ(places, (std::vector<int>{2, 1}));
        } else {
            EXPECT_EQ(outcome.successes, 0);
            EXPECT_EQ(outcome.failures, 1);
            EXPECT_EQ(outcome.message, "程序开了个小差,请稍后再试");
            EXPECT_EQ(places, std::vector<int>{2}) << "sent on the kept connection once, and only once";
        }
    }
}

// The photo batch: the second picture's kept connection dies after the server read it; each
// picture arrives once and the batch ends in its failure block.
TEST_F(RequestFaults, APhotoBatchWithAPictureLostOnAKeptConnectionFails) {
    FaultServer faulty(Fault::DropSecondRequest);
    base::Bundle::main().setOverride("BackendBaseURL", faulty.baseURL());
    std::vector<std::shared_ptr<ui::Image>> photos(3, picture());
    auto outcomes = std::make_shared<std::vector<std::string>>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto report = [outcomes, done](const char* block) {
        return [outcomes, done, block](const std::string& result) {
            outcomes->push_back(block + result);
            *done = true;
        };
    };
    base::DispatchQueue::global().async(
        [photos, report] { TrendTool::uploadImageWithImagearr(photos, {}, report("success:"), report("failure:")); });
    base::RunLoop::main().runUntil([&] { return done->load(); }, 3 * kTimeLimit + 5);

    EXPECT_EQ(*outcomes, std::vector<std::string>{std::string("failure:") + TrendTool::kFailed});
    std::vector<int> places;
    for (const auto& arrival : faulty.arrivals())
        if (arrival.path == "/api/KXShopNotice") places.push_back(arrival.onConnection);
    EXPECT_EQ(places, (std::vector<int>{1, 2, 1}));
}

}  // namespace
