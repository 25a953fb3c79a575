/*
 * Runs the simulator's phone-side pieces in-process. PhoneApps installs URL handlers into
 * ui::Application that report through the given callback and record dialled numbers in Calls.log;
 * PaymentApps answers payment URLs with a chosen outcome; SimOptions::parseScreen and
 * SimPhone::hostOf are checked on sample inputs. The fixture resets the ResetRegistry before and
 * after each test, so handlers and bundle overrides do not carry over.
 */
#include "sim/SimOptions.h"
#include "sim/SimPhone.h"
#include "sim/apps/PaymentApps.h"
#include "sim/apps/PhoneApps.h"

#include "platform/base/Bundle.h"
#include "platform/base/ResetRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/services/HttpClient.h"
#include "platform/services/URLQuery.h"
#include "platform/ui/Application.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

class SimPhoneAppsTest : public ::testing::Test {
protected:
    SimPhoneAppsTest() {
        // The reset must come first: running it after the override or the install would undo them.
        base::ResetRegistry::resetAll();
        base::Bundle::main().setOverride("StorePageBaseURL", "http://127.0.0.1:8080/");
        // Every line the phone apps print lands in printed for the tests to compare.
        PhoneApps::install(data.path(), [this](const std::string& line) { printed.push_back(line); });
    }
    // Handlers are removed before the shared state is reset.
    ~SimPhoneAppsTest() override {
        PhoneApps::uninstall();
        base::ResetRegistry::resetAll();
    }
    // Whole text of Calls.log, or an empty string if no call was ever recorded.
    std::string calls() const {
        std::ifstream in(data.path() / "Calls.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TestDataFolder data;
    std::vector<std::string> printed;
};

TEST_F(SimPhoneAppsTest, DialerCallsAndRecordsTheNumber) {
    auto& app = ui::Application::shared();
    EXPECT_TRUE(app.openURL("tel:13800000000"));
    // The "//", the dash and the space are dropped, so the recorded number is 4008001234.
    EXPECT_TRUE(app.openURL("tel://400-800 1234"));
    EXPECT_FALSE(app.openURL("tel:"));  // no number, no call
    EXPECT_EQ(printed, (std::vector<std::string>{"dialer: calling 13800000000", "dialer: calling 4008001234"}));
    EXPECT_EQ(calls(), "13800000000\n4008001234\n");
}

TEST_F(SimPhoneAppsTest, StoreTakesOnlyItsOwnPages) {
    auto& app = ui::Application::shared();
    EXPECT_TRUE(app.openURL("http://127.0.0.1:8080/us/app/id1?ls=1&mt=8"));
    // Only URLs under the StorePageBaseURL set above are taken; another port or host is refused
    // and prints nothing.
    EXPECT_FALSE(app.openURL("http://127.0.0.1:80801/us/app/id1"));
    EXPECT_FALSE(app.openURL("https://example.com/us/app/id1"));
    EXPECT_TRUE(app.openURL("weixin://app/share"));
    EXPECT_EQ(printed, (std::vector<std::string>{"store: http://127.0.0.1:8080/us/app/id1?ls=1&mt=8",
                                                 "chat: weixin://app/share"}));
    EXPECT_TRUE(app.canOpenURL("weixin://"));
}

TEST(SimOptionsTest, ScreenSizes) {
    struct Case {
        const char* text;
        bool valid;
        double w, h;
    };
    // Accepts an upper-case X; refuses a missing height or width, a sign, a width of 99, a height
    // of 99999 and an embedded space.
    for (const Case& c : {Case{"375x667", true, 375, 667}, Case{"320X480", true, 320, 480}, Case{"414x736", true, 414, 736},
                          Case{"375", false, 0, 0}, Case{"x667", false, 0, 0}, Case{"-375x667", false, 0, 0},
                          Case{"99x667", false, 0, 0}, Case{"375x99999", false, 0, 0}, Case{"375x6 67", false, 0, 0}}) {
        auto size = SimOptions::parseScreen(c.text);
        EXPECT_EQ(size.has_value(), c.valid) << c.text;
        // The size is compared only where a valid one is both expected and returned.
        if (size && c.valid) {
            EXPECT_EQ(*size, (ui::Size{c.w, c.h})) << c.text;
        }
    }
}

TEST(SimPhoneTest, HostOfAnAddress) {
    // hostOf drops the scheme, user part, port and path, and the brackets of an IPv6 literal; text
    // without a scheme gives "".
    EXPECT_EQ(SimPhone::hostOf("http://127.0.0.1:41234"), "127.0.0.1");
    EXPECT_EQ(SimPhone::hostOf("https://api.example.com/base/"), "api.example.com");
    EXPECT_EQ(SimPhone::hostOf("http://user@host:1/x"), "host");
    EXPECT_EQ(SimPhone::hostOf("http://[::1]:8080/"), "::1");
    EXPECT_EQ(SimPhone::hostOf("no address"), "");
}

// A payment the merchant turns down or that fails never reaches the charge service; the app
// goes to the background and comes back with that result, on a later turn, through its
// delegate's URL callback. A merchant who stays in the payment app leaves the app behind.
TEST_F(SimPhoneAppsTest, PaymentAppsPrintTheOrderAndReturnTheOutcome) {
    // Delegate that records each URL the app hands back, so the test can see when the payment
    // result arrives.
    struct Returns : ui::ApplicationDelegate {
        std::vector<std::string> urls;
        bool openURL(const std::string& url, const base::Json&) override {
            urls.push_back(url);
            return true;
        }
    };
    auto delegate = std::make_shared<Returns>();
    auto& app = ui::Application::shared();
    app.setDelegate(delegate);
    // The charge JSON goes into a query string with the app's scheme; amount 10005 is printed as
    // 100.05 yuan.
    std::string charge = services::URLQuery::build(
        {{"charge", R"({"id":"ch_1","order_no":"CZ1","amount":10005})"}, {"scheme", "wxabc"}});
    struct Case {
        PaymentApps::Outcome outcome;
        std::string url, printed, returned;
    } cases[] = {
        {PaymentApps::Outcome::cancel, "alipay://alipayclient/?" + charge,
         "alipay: pay order CZ1 amount 100.05 yuan, charge ch_1, answer cancel", "wxabc://pay/?result=cancel&order_no=CZ1"},
        {PaymentApps::Outcome::fail, "weixin://app/wxabc/pay/?" + charge,
         "wechat pay: pay order CZ1 amount 100.05 yuan, charge ch_1, answer fail",
         "wxabc://pay/?result=fail&order_no=CZ1&error=" + services::HttpClient::percentEncode("支付失败")},
        {PaymentApps::Outcome::stay, "alipay://alipayclient/?" + charge,
         "alipay: pay order CZ1 amount 100.05 yuan, charge ch_1, answer stay", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        printed.clear();
        delegate->urls.clear();
        PaymentApps::setOutcome(c.outcome);
        // The payment line is printed during openURL, but the delegate hears nothing until
        // runPending runs the queued return.
        EXPECT_TRUE(app.openURL(c.url));
        ASSERT_FALSE(printed.empty());
        EXPECT_EQ(printed[0], c.printed);
        EXPECT_TRUE(delegate->urls.empty());
        base::RunLoop::main().runPending();
        // With the stay outcome no return URL comes and the app remains in the background.
        if (c.returned.empty()) {
            EXPECT_TRUE(delegate->urls.empty());
            EXPECT_EQ(app.applicationState(), ui::ApplicationState::background);
            continue;
        }
        EXPECT_EQ(delegate->urls, std::vector<std::string>{c.returned});
        EXPECT_EQ(app.applicationState(), ui::ApplicationState::active);
    }
    PaymentApps::setOutcome(PaymentApps::Outcome::success);
    // A charge value that is not JSON is refused.
    EXPECT_FALSE(app.openURL("alipay://alipayclient/?charge=broken"));
    // A share is still the chat app's.
    EXPECT_FALSE(PaymentApps::isWeChatPay("weixin://app/wxabc/sendreq/?x=1"));
}

}  // namespace
