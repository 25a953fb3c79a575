/*
 * Tests TrendTool::uploadImageWithImagearr, which sends a batch of pictures to the upload address
 * and reports once through a success block or a failure block. runBatch starts the upload from the
 * global background queue. It waits for idle and returns every block call with its text and the
 * thread it ran on. The tests then compare those calls with the number of upload requests and
 * check that uploads never overlap.
 */
#include "tests/shop/NoticesFixture.h"

#include "platform/base/DispatchQueue.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/StyledAlert.h"
#include "platform/ui/ViewController.h"
#include "shop/TrendTool.h"

#include <mutex>

namespace {

// Good and refused answers differ in retvalue. Refused and expired answers share retvalue -1 and
// differ only in msg.
const base::Json kGood = {{"retvalue", 0}, {"msg", "上传成功"}};
const base::Json kRefused = {{"retvalue", -1}, {"msg", "图片格式不正确"}};
const base::Json kExpired = {{"retvalue", -1}, {"msg", "登录失效,请重新登录!"}};

}  // namespace

class TrendToolTest : public NoticesFixture {
protected:
    // One invocation of either block: which block ran, the text it was given, and whether it ran
    // on the main thread.
    struct Call {
        std::string block;  // "success" or "failure"
        std::string text;
        bool onMain;
    };

    std::vector<Call> runBatch(size_t images) {
        auto screen = ui::ViewController::create();
        showRoot(screen);
        std::vector<std::shared_ptr<ui::Image>> photos;
        for (size_t i = 0; i < images; ++i) photos.push_back(ui::Image::solid({8, 8}, 0xFF112233));
        // The call list and its mutex are shared pointers because the blocks are copied into the
        // uploader and can run on either thread. Every push and the final copy take the same lock.
        auto calls = std::make_shared<std::vector<Call>>();
        auto mutex = std::make_shared<std::mutex>();
        auto record = [calls, mutex](const char* block) {
            return [calls, mutex, block](const std::string& text) {
                std::lock_guard guard(*mutex);
                calls->push_back({block, text, base::DispatchQueue::isMainThread()});
            };
        };
        auto view = screen->view();
        base::DispatchQueue::global().async([photos, view, record] {
            TrendTool::uploadImageWithImagearr(photos, view, record("success"), record("failure"));
        });
        // The list must not be read until idle() returns, or a block still queued would be missed.
        EXPECT_TRUE(Succeeded(idle()));
        std::lock_guard guard(*mutex);
        return *calls;
    }
};

TEST_F(TrendToolTest, OneOutcomePerBatch) {
    struct Case {
        const char* what;
        std::vector<base::Json> answers;
        size_t images;
        size_t sent;
        std::vector<std::string> calls;  // block:text, in order
    };
    // With all answers good, the success text is the message followed by one bar per further
    // image, so six images give five bars. A refusal still lets all six uploads go out but yields
    // one failure. An expired login stops sending after the second request.
    const Case cases[] = {
        {"six good", {kGood, kGood, kGood, kGood, kGood, kGood}, 6, 6, {"success:上传成功|||||"}},
        {"one good", {kGood}, 1, 1, {"success:上传成功"}},
        {"one refused", {kRefused}, 1, 1, {"failure:请求失败"}},
        {"the third of six refused", {kGood, kGood, kRefused}, 6, 6, {"failure:请求失败"}},
        {"expired on the second of four", {kGood, kExpired}, 4, 2, {"success:登录", "failure:请求失败"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server().clearRequests();
        answerUploadsWith(c.answers);
        auto calls = runBatch(c.images);
        std::vector<std::string> seen;
        for (const auto& call : calls) seen.push_back(call.block + ":" + call.text);
        EXPECT_EQ(seen, c.calls);
        EXPECT_EQ(server().requestsTo(kUpload).size(), c.sent);
        EXPECT_EQ(mostUploadsAtOnce(), 1);
        // The outcome on the background queue; the immediate "登录" from the main thread.
        for (const auto& call : calls) EXPECT_EQ(call.onMain, call.text == TrendTool::kLoginExpired) << call.text;
    }
}

TEST_F(TrendToolTest, ATransportFailureOrAnAnswerThatIsNotJsonCountsAsNotGood) {
    struct Case {
        const char* what;
        StubServer::Reply first;
    };
    const Case cases[] = {
        {"a 502", StubServer::Reply::text("<html>502</html>", 502)},
        {"a 200 whose body is not JSON", StubServer::Reply::text("<html>上传成功</html>", 200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server().clearRequests();
        auto n = std::make_shared<int>(0);
        // Only the first request gets the case's bad reply and the second is good. The single
        // failure therefore comes from the first answer alone, and both requests are still sent.
        server().on("POST", kUpload, [n, first = c.first](const StubServer::Request&) {
            return ++*n == 1 ? first : StubServer::Reply::json(kGood);
        });
        auto calls = runBatch(2);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].block, "failure");
        EXPECT_EQ(server().requestsTo(kUpload).size(), 2u);
    }
}

TEST_F(TrendToolTest, TheScreenShowsTheExpiredLoginAlertOnceAndReloadsNothing) {
    answerUploadsWith({kGood, kExpired});
    for (const char* name : {"a.png", "b.png", "c.png"})
        writeFile(photosDir / name, ui::Image::solid({12, 12}, 0xFF884400)->pngData());
    openWall(2);
    size_t lists = server().requestsTo(kList).size();
    ASSERT_TRUE(Succeeded(tapAdd()));
    ASSERT_TRUE(Succeeded(tap("从手机选择")));
    for (const char* name : {"a.png", "b.png", "c.png", "new.png"}) ASSERT_TRUE(Succeeded(tap(name)));
    ASSERT_TRUE(Succeeded(tap("完成(4)")));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(server().requestsTo(kUpload).size(), 2u);
    // One alert for the whole batch, not one per picture.
    EXPECT_EQ(ui::StyledAlert::alertsOn(*wall->view()).size(), 1u);
    EXPECT_TRUE(isVisible("登录失效了,请重新登录!"));
    EXPECT_TRUE(log().contains("错误"));
    // The list request count taken before the upload must not grow, so an expired login reloads
    // nothing.
    EXPECT_EQ(server().requestsTo(kList).size(), lists);
    EXPECT_EQ(ui::ProgressOverlay::countOn(*wall->view()), 0u);
}
