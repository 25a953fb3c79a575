// Network faults against the screens' requests: whatever the server does wrong, every request
// through the request layer ends in its failure block with the standard message, within the
// request time limit, and never in its success block.
#include "net/AppError.h"
#include "net/Tool.h"
#include "platform/base/Bundle.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Image.h"
#include "tests/faults/FaultServer.h"
#include "tests/support/AppFixture.h"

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

class NetworkFault : public AppFixture, public ::testing::WithParamInterface<const char*> {
protected:
    NetworkFault() {
        base::Bundle::main().setOverride("HttpRequestTimeout", kTimeLimit);
        base::Bundle::main().setOverride("HttpConnectTimeout", kTimeLimit);
    }

    // Every screen's request at once against base; answers when all have ended.
    std::vector<Outcome> sendAll(const std::string& base) {
        std::vector<std::shared_ptr<Outcome>> outcomes;
        for (const auto& request : kScreenRequests) {
            auto outcome = std::make_shared<Outcome>();
            outcomes.push_back(outcome);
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
        }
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

    static std::shared_ptr<ui::Image> picture() {
        auto bytes = std::vector<uint8_t>();
        std::ifstream in(std::string(MORVELA_RESOURCES_DIR) + "/images/bg_header.jpg", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return ui::Image::fromData(bytes);
    }
};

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

}  // namespace
