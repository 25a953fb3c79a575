#include "shell/AppDelegate.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "tests/support/AppFixture.h"
#include "tests/support/LayoutAudit.h"
#include "tests/support/LocalDemoBackend.h"
#include "tests/support/PhoneSizes.h"
#include "tests/support/PinnedWallClock.h"
#include "tests/support/ReferencePicture.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Every screen a person reaches, at each of the phone sizes: each control can be brought wholly
// on screen (by scrolling where the screen scrolls) and each text shows whole, and the screen
// looks as its reference picture (tests/snapshots/screen-*.png). Against the demo back end,
// signed in as its seeded shop, so lists and pictures are real; its dates are pinned.
namespace {

struct Visit {
    const char* screen;
    std::vector<std::string> there;  // taps that lead there from the screen before
    std::vector<std::string> after;  // what leads on to the next visit ("back" goes back)
    bool audited = true;             // false: a state over a screen already audited (pictured only)
};

// In order: each step starts where the one before left off.
const std::vector<Visit> kVisits = {
    {"guide page 1", {}, {}},
    {"guide page 2", {"swipe left"}, {}},
    {"guide page 3", {"swipe left"}, {}},
    {"guide page 4", {"swipe left"}, {}},
    {"login", {"马上行动"}, {}},
    {"registration", {"注册新用户"}, {"back"}},
    {"password reset", {"忘记密码?"}, {"back"}},
    {"home", {"sign in"}, {}},
    {"orders", {"订单管理"}, {}},
    {"date view", {"corner right"}, {"取消"}, false},
    {"order detail", {"MV20260001"}, {"back", "back"}},
    {"notices", {"店铺动态"}, {"back"}},
    {"member statistics", {"会员统计"}, {"back"}},
    {"card scan", {"订单核对"}, {"back"}},
    {"wallet", {"店铺钱包"}, {}},
    {"recharge", {"充值"}, {"back"}},
    {"withdrawal channels", {"提现"}, {}},
    {"Alipay withdrawal", {"支付宝", "done"}, {"back"}},
    {"bank-card withdrawal", {"银联", "done"}, {"back", "back", "back"}},
    {"settings", {"更多"}, {}},
    {"logout alert", {"退出"}, {"取消"}, false},
    {"shop profile", {"我的资料"}, {"corner"}},  // its own back button, in the bar's corner
    {"promotion", {"商户推广"}, {"back"}},
    {"commission rules", {"分成规则"}, {"back"}},
    {"shop position", {"重新定位店铺"}, {}},
};

class ScreenTour : public AppFixture, public ::testing::WithParamInterface<ui::Size> {
protected:
    void SetUp() override { ASSERT_TRUE(demo.start()) << demo.backend().error(); }

    // A first start (the guide pages, then the login screen) and every visit in turn; `atEach`
    // looks at each screen once it is still.
    void tour(const std::function<void(const Visit&)>& atEach) {
        useScreen(GetParam());
        ASSERT_TRUE(Succeeded(location(30.5, 114.25)));
        ASSERT_TRUE(launch(std::make_shared<AppDelegate>()));
        for (const auto& visit : kVisits) {
            SCOPED_TRACE(visit.screen);
            for (const auto& what : visit.there) ASSERT_TRUE(Succeeded(step(what))) << what;
            ASSERT_TRUE(Succeeded(idle()));
            ASSERT_TRUE(Succeeded(wait(1)));  // past the pages' delayed first loads and any message
            atEach(visit);
            for (const auto& what : visit.after) ASSERT_TRUE(Succeeded(step(what))) << what;
        }
    }

    ui::CommandResult step(const std::string& what) {
        if (what == "back") return back();
        if (what == "swipe left") return swipe("left");
        if (what == "corner") return tapAt(32, 42);
        if (what == "corner right") return tapAt(GetParam().width - 32, 42);
        if (what == "done") return ui::Keyboard::shared().isVisible() ? done() : idle();
        if (what == "sign in") {
            for (auto r : {fill("手机号", "13800000000"), fill("密码", "123456"), tap("登录")})
                if (!r.ok) return r;
            return idle();
        }
        return tap(what);
    }

    static std::string pictureName(std::string screen) {
        std::replace(screen.begin(), screen.end(), ' ', '-');
        std::transform(screen.begin(), screen.end(), screen.begin(), [](unsigned char c) { return std::tolower(c); });
        return ReferencePicture::sized("screen-" + screen, GetParam());
    }

    PinnedWallClock pinned;
    LocalDemoBackend demo{"morvela-screens"};
};

class ScreensFitEverySize : public ScreenTour {};
class ScreenSnapshots : public ScreenTour {};

TEST_P(ScreensFitEverySize, EveryControlReachableAndEveryTextWhole) {
    std::vector<std::string> faults;
    tour([&](const Visit& visit) {
        if (!visit.audited) return;
        for (auto& fault : LayoutAudit::unreachableControls(*window())) faults.push_back(std::string(visit.screen) + ": " + fault);
        for (auto& fault : LayoutAudit::cutTexts(*window())) faults.push_back(std::string(visit.screen) + ": " + fault);
    });
    EXPECT_EQ(faults, std::vector<std::string>{});
}

TEST_P(ScreenSnapshots, EveryScreenAsItsReferencePicture) {
    tour([&](const Visit& visit) { EXPECT_TRUE(ReferencePicture::matches(*window(), pictureName(visit.screen))); });
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreensFitEverySize, ::testing::ValuesIn(kPhoneSizes), phoneSizeTestName);
INSTANTIATE_TEST_SUITE_P(Sizes, ScreenSnapshots, ::testing::ValuesIn(kPhoneSizes), phoneSizeTestName);

}  // namespace
