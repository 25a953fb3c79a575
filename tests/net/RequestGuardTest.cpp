#include "net/RequestGuard.h"
#include "net/Tool.h"
#include "platform/ui/ViewController.h"
#include "tests/support/AppFixture.h"

namespace {

class RequestGuardTest : public AppFixture {
protected:
    void SetUp() override { showRoot(ui::ViewController::create()); }

    // What a guarded button does on a press. Copies of the blocks are kept, so only the
    // explicit release frees the pass, not the blocks being dropped after they ran.
    void press() {
        if (guard.busy()) return;
        auto pass = guard.enter();
        Tool::Success success = [this, pass](const base::Json&) {
            pass->release();
            ++answers;
        };
        Tool::Failure failure = RequestGuard::failure(pass);
        kept.push_back({success, failure});
        Tool::POST(server().url("api/x"), nullptr, {}, success, failure);
    }

    RequestGuard guard;
    int answers = 0;
    std::vector<std::pair<Tool::Success, Tool::Failure>> kept;
};

TEST_F(RequestGuardTest, APressWhileTheRequestIsOutSendsNothing) {
    server().on("POST", "/api/x", StubServer::Reply::json({{"retvalue", 0}}));
    holdAnswers("/api/x");
    press();
    press();
    EXPECT_TRUE(guard.busy());
    releaseAnswers();
    idle();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(server().requestsTo("/api/x").size(), 1u);
    EXPECT_FALSE(guard.busy());
    press();
    idle();
    EXPECT_EQ(server().requestsTo("/api/x").size(), 2u);
}

TEST_F(RequestGuardTest, AFailureFreesTheGuardAndShowsTheStandardError) {
    struct Row {
        const char* name;
        bool online;
    };
    for (const Row& row : {Row{"server error", true}, Row{"offline", false}}) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Succeeded(network(row.online)));
        server().on("POST", "/api/x", StubServer::Reply::text("down", 500));
        press();
        idle();
        EXPECT_FALSE(guard.busy());
        EXPECT_EQ(answers, 0);
        EXPECT_TRUE(Succeeded(expect(row.online ? "程序开了个小差,请稍后再试" : "没网还想调戏我")));
        ASSERT_TRUE(Succeeded(wait(1)));
    }
}

TEST_F(RequestGuardTest, BusyUntilEveryPassIsGoneHoweverItGoes) {
    auto first = guard.enter();
    auto second = guard.enter();
    first->release();
    first->release();  // a second release frees nothing more
    EXPECT_TRUE(guard.busy());
    {
        // Blocks dropped without running still give their pass back.
        Tool::Failure dropped = RequestGuard::failure(std::move(second));
        EXPECT_TRUE(guard.busy());
    }
    EXPECT_FALSE(guard.busy());
}

}  // namespace
