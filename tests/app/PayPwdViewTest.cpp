/*
 * Tests PayPwdView, the six-digit pad that slides up over a host view. PadHost is the delegate and
 * records each digit and the final password. The fixture shows the host as the window's root,
 * shows the pad over its view and waits out slideDuration. The parametrised KeySequence test taps
 * key sequences and checks the reported digits, the final password, the filled dots, the message
 * overlay on the window and whether the pad slid out. The other tests cover layout at three screen
 * sizes, the profile hint, presses while sliding out, a gone delegate and the dot image.
 */
#include "app/PayPwdView.h"
#include "app/Theme.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppFixture.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

// The screen that shows the pad, as the withdrawal form does; records what the pad tells it.
class PadHost : public ui::ViewController, public PayPwdViewDelegate {
public:
    void finaInputPwd(PayPwdView& view, const std::string& surePwd) override {
        finalPasswords.push_back(surePwd);
        // The delegate's work starts while the pad is still on screen.
        padAttachedAtFinal = view.superview() != nullptr;
    }
    // Called for each accepted digit key; delete, clear and ignored seventh digits never reach it.
    void eachInputPwd(PayPwdView&, const std::string& eachClickPwd) override { eachDigits.push_back(eachClickPwd); }

    std::vector<std::string> finalPasswords;
    std::vector<std::string> eachDigits;
    // Stays false until a final password arrives.
    bool padAttachedAtFinal = false;
};

// Frames come back through centre and bounds, so compare them to the last bits.
::testing::AssertionResult near(const ui::Rect& a, const ui::Rect& b) {
    // Components within 1e-9 count as equal, since sizes such as (w - 65) / 6 rarely compare
    // exactly.
    if (std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9 && std::abs(a.width() - b.width()) < 1e-9 &&
        std::abs(a.height() - b.height()) < 1e-9)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x() << ", " << a.y() << ", " << a.width() << ", " << a.height()
                                         << ") is not (" << b.x() << ", " << b.y() << ", " << b.width() << ", "
                                         << b.height() << ")";
}

class PayPwdViewTest : public AppFixture {
protected:
    // isZiLiao true shows the profile hint.
    void showPad(bool isZiLiao = false) {
        host = std::make_shared<PadHost>();
        showRoot(host);
        pad = PayPwdView::showIn(host->view(), host, isZiLiao);
        // The pad must finish sliding in before any tap lands on it.
        ASSERT_TRUE(Succeeded(wait(PayPwdView::slideDuration)));
    }
    // How many dots show the filled image; fails when they are not the leading ones.
    int filledDots() const {
        int filled = 0;
        // Counts the dots that have an image, then checks that the first that many all have one,
        // so a filled dot after an empty one fails.
        for (auto& dot : pad->arrAddPwd())
            if (dot->image()) ++filled;
        for (int i = 0; i < filled; ++i) EXPECT_TRUE(pad->arrAddPwd()[i]->image()) << "dot " << i;
        return filled;
    }

    std::shared_ptr<PadHost> host;
    std::shared_ptr<PayPwdView> pad;
};

TEST_F(PayPwdViewTest, SlidesUpFromBelowTheScreenOverTheHostsView) {
    host = std::make_shared<PadHost>();
    showRoot(host);
    pad = PayPwdView::showIn(host->view(), host);
    EXPECT_EQ(pad->superview(), host->view());
    // The pad's frame is the whole default 375 by 667 screen, and checked right after showIn the
    // slide is still running.
    EXPECT_EQ(pad->frame(), ui::Rect(0, 0, 375, 667));
    EXPECT_TRUE(ui::View::isAnimating());
    EXPECT_EQ(pad->delegate(), host);
    EXPECT_FALSE(pad->isZiLiao());
    ASSERT_TRUE(Succeeded(expect("请输入提现密码")));
    EXPECT_TRUE(isVisible("提现需要验证此密码"));
    EXPECT_EQ(filledDots(), 0);
}

// Every frame follows the screen: the digit cells fill the box exactly with 1-point gaps, the
// keys fill the panel in three columns with 4-point gaps.
TEST_F(PayPwdViewTest, LayoutFollowsTheScreenSize) {
    for (ui::Size size : {ui::Size{375, 667}, ui::Size{414, 736}, ui::Size{320, 480}}) {
        SCOPED_TRACE(size.width);
        useScreen(size);
        const double w = size.width, h = size.height;
        auto p = PayPwdView::create(ui::Rect(0, 0, w, h));
        auto& dots = p->arrAddPwd();
        ASSERT_EQ(dots.size(), 6u);
        auto cell0 = dots[0]->superview(), cell5 = dots[5]->superview();
        auto box = cell0->superview(), card = box->superview();
        // The card keeps clear of the key panel: lifted above it on the 320 x 480 screen only.
        const double cardY = w == 320 ? h - 200 - h / 4 - 4 : 3 * h / 8;
        EXPECT_TRUE(near(card->frame(), ui::Rect(24, cardY, w - 48, h / 4)));
        EXPECT_LT(card->frame().maxY(), h - 200);
        EXPECT_TRUE(near(box->frame(), ui::Rect(6, h / 24 + 32, w - 60, h / 16)));
        EXPECT_NEAR(cell5->frame().maxX(), box->bounds().width(), 1e-9);
        // Between cell 0 and cell 5 lie four cells of width (w - 65) / 6 and five 1-point gaps; on
        // 375 that is 4 * (310/6 + 1) + 1, about 211.67.
        EXPECT_NEAR(cell5->frame().x() - cell0->frame().maxX(), 4 * ((w - 65) / 6 + 1) + 1, 1e-9);
        EXPECT_EQ(dots[3]->frame().size, (ui::Size{18, 18}));
        // Dot 3 sits in its own cell, centred at half the cell width.
        EXPECT_NEAR(dots[3]->frame().midX(), cell0->frame().width() / 2, 1e-9);
        EXPECT_EQ(dots[3]->contentMode(), ui::ContentMode::scaleAspectFit);

        auto& kb = p->kbView();
        EXPECT_TRUE(near(kb->frame(), ui::Rect(0, h - 200, w, 200)));
        ASSERT_EQ(kb->subviews().size(), 12u);
        std::vector<std::string> titles;
        for (auto& v : kb->subviews()) titles.push_back(std::dynamic_pointer_cast<ui::Button>(v)->currentTitle());
        // Subview order is key order: 0 comes tenth, then the clear and delete keys.
        EXPECT_EQ(titles, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "清空", "X"}));
        auto x = kb->viewWithTag(11);
        // The key with tag 11, "X", is in the third column of the fourth row: x is 2 * (column
        // width + 4), y is 3 * (47 + 4) = 153, and on 375 it ends exactly at 375.
        EXPECT_TRUE(near(x->frame(), ui::Rect(2 * ((w - 8) / 3 + 4), 153, (w - 8) / 3, 47)));
        EXPECT_NEAR(x->frame().maxX(), w, 1e-9);

        // Both buttons of the card: blue "取消" on the left, accent "确定" on the right, system 13
        // only on the 320 x 480 screen.
        std::shared_ptr<ui::Button> cancel, sure;
        for (auto& v : card->subviews())
            if (auto b = std::dynamic_pointer_cast<ui::Button>(v)) (b->currentTitle() == "取消" ? cancel : sure) = b;
        ASSERT_TRUE(cancel && sure);
        EXPECT_EQ(cancel->titleColorForState(ui::ControlState::highlighted), ui::Color::blueColor());
        EXPECT_EQ(sure->titleColorForState(ui::ControlState::highlighted), Theme::accentColor());
        // The card is w - 48 wide with 6 points on each side, leaving w - 60 for two buttons and
        // their 1-point gap, so each button is (w - 61) / 2 wide.
        EXPECT_TRUE(near(cancel->frame(), ui::Rect(6, h / 24 + 32 + h / 16 + 4, (w - 61) / 2, h / 4 - (h / 24 + 32) - h / 16)));
        EXPECT_NEAR(sure->frame().x(), 6 + (w - 61) / 2 + 1, 1e-9);
        EXPECT_NEAR(sure->frame().y(), cancel->frame().y(), 1e-9);
        const bool small = w == 320;
        EXPECT_EQ(sure->titleLabel()->font().pointSize == 13, small);
        EXPECT_EQ(cancel->titleLabel()->font().pointSize == 13, small);
    }
}

TEST_F(PayPwdViewTest, OnTheSmallScreenTheCardButtonsStayUsable) {
    useScreen(ui::Size{320, 480});
    showPad();
    for (auto key : {"1", "2", "3", "4", "5", "6"}) ASSERT_TRUE(Succeeded(tap(key)));
    // The code reads the card as the first subview of the key panel's parent, and "确定" as the
    // card's last subview.
    auto sure = std::dynamic_pointer_cast<ui::Button>(pad->kbView()->superview()->subviews().front()->subviews().back());
    ASSERT_TRUE(sure);
    ASSERT_EQ(sure->currentTitle(), "确定");
    // A finger on the title's centre reaches the button, not a key.
    auto centre = sure->convertPointTo(ui::Point{sure->bounds().width() / 2, sure->bounds().height() / 2}, nullptr);
    // Hit-testing at the title's centre must return the button itself, not a key of the panel
    // below the card.
    EXPECT_EQ(window()->hitTest(centre), sure);
    ASSERT_TRUE(Succeeded(tapAt(centre.x, centre.y)));
    EXPECT_EQ(host->finalPasswords, std::vector<std::string>{"123456"});
}

TEST_F(PayPwdViewTest, ProfileHintKeepsTheWithdrawalTitle) {
    showPad(true);
    EXPECT_TRUE(pad->isZiLiao());
    EXPECT_TRUE(isVisible("修改资料需要验证此密码"));
    EXPECT_TRUE(isVisible("请输入提现密码"));
    EXPECT_FALSE(isVisible("提现需要验证此密码"));
}

// One key sequence and what it must leave behind: the digits reported, the final password, the
// filled dots, the overlay text and whether the pad slid out.
struct KeyCase {
    const char* name;
    std::vector<std::string> keys;
    std::vector<std::string> eachDigits;
    std::optional<std::string> finalPassword;
    int dots;
    std::optional<std::string> overlay;
    bool removed;
};
// ctest lists each case by its name rather than its bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class PayPwdKeys : public PayPwdViewTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PayPwdKeys, KeySequence) {
    const KeyCase& c = GetParam();
    showPad();
    // Each key is tapped by its title, and the streamed text names the key that failed.
    for (auto& key : c.keys) ASSERT_TRUE(Succeeded(tap(key))) << key;
    EXPECT_EQ(host->eachDigits, c.eachDigits);
    if (c.finalPassword) {
        EXPECT_EQ(host->finalPasswords, std::vector<std::string>{*c.finalPassword});
        // The final password must arrive while the pad is still in its superview.
        EXPECT_TRUE(host->padAttachedAtFinal);
    } else {
        EXPECT_TRUE(host->finalPasswords.empty());
    }
    // clickNum and the filled dots must agree.
    EXPECT_EQ(pad->clickNum(), c.dots);
    EXPECT_EQ(filledDots(), c.dots);
    if (c.overlay) {
        auto overlays = ui::ProgressOverlay::overlaysOn(*window());
        ASSERT_EQ(overlays.size(), 1u);
        EXPECT_EQ(overlays[0]->labelText(), *c.overlay);
        EXPECT_TRUE(isVisible(*c.overlay));
    } else {
        EXPECT_EQ(ui::ProgressOverlay::countOn(*window()), 0u);
    }
    // After slideDuration a confirmed or cancelled pad has left its superview, and the others
    // stay.
    ASSERT_TRUE(Succeeded(wait(PayPwdView::slideDuration)));
    EXPECT_EQ(pad->superview() == nullptr, c.removed);
    EXPECT_EQ(isVisible("请输入提现密码"), !c.removed);
    // The messages go by themselves.
    ASSERT_TRUE(Succeeded(wait(1)));
    EXPECT_EQ(ui::ProgressOverlay::countOn(*window()), 0u);
}

using S = std::vector<std::string>;
// In DeleteInTheMiddleThenConfirm, 1, 2, 3 followed by a delete leaves 1, 2; then 4 to 7 make six
// digits, so all seven digits are reported and the password is 124567.
INSTANTIATE_TEST_SUITE_P(
    Pad, PayPwdKeys,
    ::testing::Values(
        KeyCase{"ConfirmWithNoDigit", {"确定"}, {}, std::nullopt, 0, "请您输入提现密码", false},
        KeyCase{"ConfirmWithThreeDigits", {"1", "2", "3", "确定"}, {"1", "2", "3"}, std::nullopt, 3,
                "提现密码错误,只设置了3个密码", false},
        KeyCase{"SeventhDigitIgnored", {"1", "2", "3", "4", "5", "6", "7"}, S{"1", "2", "3", "4", "5", "6"},
                std::nullopt, 6, std::nullopt, false},
        KeyCase{"DeleteWithNoDigit", {"X"}, {}, std::nullopt, 0, std::nullopt, false},
        KeyCase{"DeleteAfterTwoDigits", {"4", "5", "X"}, {"4", "5"}, std::nullopt, 1, std::nullopt, false},
        KeyCase{"ClearAfterFiveThenConfirm", {"1", "2", "3", "4", "5", "清空", "确定"}, S{"1", "2", "3", "4", "5"},
                std::nullopt, 0, "请您输入提现密码", false},
        KeyCase{"ClearThenTypeAgain", {"9", "9", "清空", "0", "1"}, S{"9", "9", "0", "1"}, std::nullopt, 2,
                std::nullopt, false},
        KeyCase{"DeleteInTheMiddleThenConfirm", {"1", "2", "3", "X", "4", "5", "6", "7", "确定"},
                S{"1", "2", "3", "4", "5", "6", "7"}, "124567", 6, std::nullopt, true},
        KeyCase{"SixDigitsThenConfirm", {"0", "9", "8", "7", "6", "0", "确定"}, S{"0", "9", "8", "7", "6", "0"},
                "098760", 6, std::nullopt, true},
        KeyCase{"CancelAfterSixDigits", {"1", "2", "3", "4", "5", "6", "取消"}, S{"1", "2", "3", "4", "5", "6"},
                std::nullopt, 6, std::nullopt, true},
        KeyCase{"CancelWithNoDigit", {"取消"}, {}, std::nullopt, 0, std::nullopt, true}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(PayPwdViewTest, TheMessageShowsOverTheFrontmostWindowNotThePad) {
    showPad();
    ASSERT_TRUE(Succeeded(tap("5")));
    ASSERT_TRUE(Succeeded(tap("确定")));
    EXPECT_EQ(ui::ProgressOverlay::countOn(*pad), 0u);
    auto overlays = ui::ProgressOverlay::overlaysOn(*window());
    ASSERT_EQ(overlays.size(), 1u);
    // The message counts the digits typed so far, one here.
    EXPECT_EQ(overlays[0]->labelText(), "提现密码错误,只设置了1个密码");
    // The pad keeps its digit and takes more once the message is gone.
    ASSERT_TRUE(Succeeded(wait(1)));
    // Five more digits after the kept 5 make 523456.
    for (auto key : {"2", "3", "4", "5", "6", "确定"}) ASSERT_TRUE(Succeeded(tap(key)));
    EXPECT_EQ(host->finalPasswords, S{"523456"});
}

// Once sliding out the pad takes no more presses: a password is handed over at most once.
TEST_F(PayPwdViewTest, PressesWhileSlidingOutAreIgnored) {
    showPad();
    for (auto key : {"1", "1", "1", "1", "1", "1"}) ASSERT_TRUE(Succeeded(tap(key)));
    // The second confirm, the cancel and the key press all come after the first confirm began the
    // slide-out, and none of them has any effect.
    pad->sureAcion();
    pad->sureAcion();
    pad->cancelAcion();
    // The key with tag 10 is pressed directly, without a tap or hit-testing.
    auto key = std::dynamic_pointer_cast<ui::Button>(pad->kbView()->viewWithTag(10));
    pad->clickButtonWithKeyboard(*key);
    EXPECT_EQ(host->finalPasswords, S{"111111"});
    EXPECT_EQ(pad->clickNum(), 6);
    ASSERT_TRUE(Succeeded(wait(PayPwdView::slideDuration)));
    EXPECT_EQ(pad->superview(), nullptr);
}

// The delegate is weak: a host that went away gets nothing and the pad still works.
TEST_F(PayPwdViewTest, AGoneDelegateIsSkipped) {
    showPad();
    {
        auto other = std::make_shared<PadHost>();
        // The new delegate goes out of scope at once; the pad holds it weakly, so it is left with
        // no delegate to call.
        pad->setDelegate(other);
    }
    for (auto key : {"1", "2", "3", "4", "5", "6", "确定"}) ASSERT_TRUE(Succeeded(tap(key)));
    // host is no longer the delegate, so it gets no digits either.
    EXPECT_TRUE(host->eachDigits.empty());
    ASSERT_TRUE(Succeeded(wait(PayPwdView::slideDuration)));
    // Confirming still slides the pad out without a delegate.
    EXPECT_EQ(pad->superview(), nullptr);
}

TEST_F(PayPwdViewTest, DotsShowTheProduceImage) {
    showPad();
    ASSERT_TRUE(Succeeded(tap("7")));
    auto produce = ui::Image::named("Produce");
    ASSERT_TRUE(produce);
    EXPECT_EQ(pad->arrAddPwd()[0]->image(), produce);
    // A tap on a dot is taken by the pad, not by what lies below.
    auto dot = pad->arrAddPwd()[0];
    auto centre = dot->convertPointTo(ui::Point{9, 9}, nullptr);
    EXPECT_EQ(window()->hitTest(centre), dot);
}

}  // namespace
