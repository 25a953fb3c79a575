#include "platform/base/Clock.h"
#include "platform/base/Json.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Automation.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/CommandLine.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardKeys.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/SlidingTabBar.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

using namespace ui;

namespace {

// Letters always; digits only while the field holds fewer than 3 characters.
struct CodeDelegate : TextFieldDelegate {
    bool textFieldShouldChangeCharactersInRange(TextField& field, size_t, size_t length,
                                                const std::string& replacement) override {
        bool digit = replacement.find_first_of("0123456789") != std::string::npos;
        return !(digit && length == 0 && field.text().size() >= 3);
    }
};

struct ListController : ViewController, TableViewDataSource, TableViewDelegate {
    std::shared_ptr<TableView> table;
    std::vector<int> selected;
    void viewDidLoad() override {
        setTitle("Details");
        table = TableView::create(view()->bounds());
        table->setAutoresizingMask(autoresizingFlexibleWidth | autoresizingFlexibleHeight);
        table->registerCell("row", [] { return TableViewCell::create(TableViewCellStyle::defaultStyle, "row"); });
        table->setDataSource(std::static_pointer_cast<ListController>(shared()));
        table->setDelegate(std::static_pointer_cast<ListController>(shared()));
        view()->addSubview(table);
        table->reloadData();
    }
    int numberOfRowsInSection(TableView&, int) override { return 50; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& ip) override {
        auto cell = t.dequeueReusableCell("row", ip);
        cell->textLabel()->setText("Row " + std::to_string(ip.row + 1));
        return cell;
    }
    void didSelectRow(TableView&, const IndexPath& ip) override { selected.push_back(ip.row + 1); }
};

struct HomeController : ViewController {
    std::shared_ptr<CodeDelegate> codeDelegate = std::make_shared<CodeDelegate>();
    std::shared_ptr<TextField> code;
    std::shared_ptr<Label> taps;
    std::shared_ptr<Button> next, count;
    int tapCount = 0;
    void viewDidLoad() override {
        setTitle("Home");
        view()->setBackgroundColor(Color::white(1));
        auto welcome = Label::create(Rect(20, 10, 300, 30));
        welcome->setText("Welcome to the shop");
        view()->addSubview(welcome);
        code = TextField::create(Rect(20, 50, 200, 30));
        code->setPlaceholder("Code");
        code->setDelegate(codeDelegate);
        view()->addSubview(code);
        next = Button::create(Rect(20, 100, 100, 40), ButtonType::system);
        next->setTitle("Next");
        std::weak_ptr<ViewController> weak = shared();
        next->addAction(
            [weak](Control&) {
                if (auto self = weak.lock()) self->navigationController()->pushViewController(std::make_shared<ListController>(), true);
            },
            ControlEvent::touchUpInside);
        view()->addSubview(next);
        count = Button::create(Rect(150, 100, 100, 40), ButtonType::system);
        count->setTitle("Count");
        count->addAction([this](Control&) { taps->setText("Taps: " + std::to_string(++tapCount)); },
                         ControlEvent::touchUpInside);
        view()->addSubview(count);
        taps = Label::create(Rect(20, 150, 200, 30));
        taps->setText("Taps: 0");
        view()->addSubview(taps);
    }
};

class AutomationTest : public AppFixture {
protected:
    void SetUp() override {
        home = std::make_shared<HomeController>();
        navigation = showInNavigation(home);
    }
    std::shared_ptr<ListController> list() const {
        return std::dynamic_pointer_cast<ListController>(navigation->topViewController());
    }
    std::shared_ptr<HomeController> home;
    std::shared_ptr<NavigationController> navigation;
};

TEST_F(AutomationTest, TapByTextPushesAndBackReturns) {
    EXPECT_TRUE(Succeeded(run("tap Next")));
    ASSERT_TRUE(list());
    EXPECT_TRUE(Succeeded(run("expect Details")));
    EXPECT_TRUE(Succeeded(run("absent \"Welcome to the shop\"")));
    EXPECT_TRUE(Succeeded(run("back")));
    EXPECT_EQ(navigation->topViewController(), home);
    EXPECT_TRUE(Succeeded(expect("Welcome to the shop")));
    auto again = run("back");
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.line().rfind("error: no back button in the navigation bar (waited 5", 0), 0u) << again.line();
}

TEST_F(AutomationTest, TapByPointGoesThroughHitTesting) {
    // The Count button's centre: 150 + 50, below the 64-point bar: 64 + 100 + 20.
    EXPECT_TRUE(Succeeded(run("tap 200 184")));
    EXPECT_TRUE(Succeeded(expect("Taps: 1")));
    EXPECT_TRUE(Succeeded(tapAt(30, 300)));  // empty space: nothing happens
    EXPECT_EQ(home->tapCount, 1);
    EXPECT_FALSE(run("tap 500 100").ok);
}

TEST_F(AutomationTest, ADisabledButtonIsWaitedForThenNamed) {
    home->count->setEnabled(false);
    double start = base::Clock::shared().now();
    auto r = tap("Count");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line().rfind("error: Button \"Count\" is disabled (waited 5", 0), 0u) << r.line();
    EXPECT_NEAR(base::Clock::shared().now() - start, Automation::actionTimeout, 0.1);
    EXPECT_EQ(home->tapCount, 0);

    // Enabled while the tap waits: the tap goes through then.
    auto button = home->count;
    base::RunLoop::main().postDelayed(1, [button] { button->setEnabled(true); });
    start = base::Clock::shared().now();
    EXPECT_EQ(tap("Count").line(), "ok tapped Button \"Count\"");
    EXPECT_NEAR(base::Clock::shared().now() - start, 1, 0.1);
    EXPECT_EQ(home->tapCount, 1);

    // The answer names the state the button was touched in, not the one its action leaves.
    std::weak_ptr<Button> weak = button;
    button->addAction([weak](Control&) { if (auto b = weak.lock()) b->setEnabled(false); }, ControlEvent::touchUpInside);
    EXPECT_EQ(tap("Count").line(), "ok tapped Button \"Count\"");
    EXPECT_EQ(run("tap 200 184").line(), "ok tapped Button \"Count\" at 200 184 (disabled)");
    EXPECT_EQ(home->tapCount, 2);

    // A button that refuses touches itself until a form is filled is disabled too; one inside a
    // view that refuses them takes none.
    home->next->setUserInteractionEnabled(false);
    auto off = tap("Next");
    EXPECT_EQ(off.line().rfind("error: Button \"Next\" is disabled (waited 5", 0), 0u) << off.line();
    home->next->setUserInteractionEnabled(true);
    home->view()->setUserInteractionEnabled(false);
    auto stuck = tap("Next");
    EXPECT_EQ(stuck.line().rfind("error: Button \"Next\" takes no touches (waited 5", 0), 0u) << stuck.line();
}

TEST_F(AutomationTest, ATapAnswersTheTitleTheButtonShowedWhenTouched) {
    std::weak_ptr<Button> weak = home->count;
    home->count->addAction([weak](Control&) { if (auto b = weak.lock()) b->setTitle("Counted"); },
                           ControlEvent::touchUpInside);
    EXPECT_EQ(tap("Count").line(), "ok tapped Button \"Count\"");
    EXPECT_EQ(run("tap 200 184").line(), "ok tapped Button \"Counted\" at 200 184");
    EXPECT_EQ(home->tapCount, 2);
}

TEST_F(AutomationTest, ActionsWaitForAMessageOverlayToPass) {
    ProgressOverlay::showMessage("保存成功", MessageIcon::success);
    double start = base::Clock::shared().now();
    EXPECT_TRUE(Succeeded(fill("Code", "ab")));
    EXPECT_GE(base::Clock::shared().now() - start, ProgressOverlay::messageDuration);
    EXPECT_EQ(home->code->text(), "ab");

    ProgressOverlay::showMessage("保存成功", MessageIcon::success);
    EXPECT_TRUE(Succeeded(tap("Count")));
    EXPECT_EQ(home->tapCount, 1);
    EXPECT_TRUE(Succeeded(absent("保存成功")));
}

TEST_F(AutomationTest, ACoveredTargetFailsNamingTheCoverAndATapNamesWhatItReached) {
    auto cover = View::create(Rect(0, 150, 375, 100));  // over Next and Count, transparent
    window()->addSubview(cover);
    auto r = tap("Count");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line().rfind("error: Button \"Count\" is covered by View (waited 5", 0), 0u) << r.line();
    EXPECT_EQ(home->tapCount, 0);
    // A tap at a point reports the view the finger reached.
    EXPECT_EQ(tapAt(200, 184).line(), "ok tapped View at 200 184");
    EXPECT_EQ(home->tapCount, 0);
    cover->removeFromSuperview();
    EXPECT_EQ(tapAt(200, 184).line(), "ok tapped Button \"Count\" at 200 184");
    EXPECT_EQ(home->tapCount, 1);
}

TEST_F(AutomationTest, ControlsComeBeforeLabelsAndAKindPicksExplicitly) {
    // A label painted over the screen that shows a button's text too (as a screen's title does).
    auto label = Label::create(Rect(20, 200, 100, 20));
    label->setText("Count");
    home->view()->addSubview(label);
    EXPECT_TRUE(Succeeded(tap("Count")));
    EXPECT_EQ(home->tapCount, 1);
    EXPECT_TRUE(Succeeded(tap("button:Count")));
    EXPECT_EQ(home->tapCount, 2);
    auto onLabel = tap("label:Count");
    EXPECT_TRUE(onLabel.ok) << onLabel.line();
    EXPECT_EQ(home->tapCount, 2);  // a label takes no touch: the screen behind it got it
    auto noItem = tap("item:Count");
    EXPECT_EQ(noItem.line().rfind("error: no item: \"Count\" is not on the screen", 0), 0u) << noItem.line();
    // A word before a colon that names no kind is part of the text.
    label->setText("Total: 3");
    EXPECT_TRUE(Succeeded(tap("Total: 3")));
}

// A message over a view no window holds (a screen already closed) reaches no one.
TEST_F(AutomationTest, AMessageOverAViewOutsideAnyWindowWasNeverShown) {
    auto closed = View::create(Rect(0, 0, 200, 200));
    ASSERT_TRUE(ProgressOverlay::showMessage("店铺不存在", MessageIcon::error, closed));
    auto seen = expect("店铺不存在");
    EXPECT_FALSE(seen.ok) << seen.line();
    ProgressOverlay::showMessage("店铺不存在", MessageIcon::error, home->view());
    EXPECT_TRUE(Succeeded(expect("店铺不存在")));
}

TEST_F(AutomationTest, AMessageThatPassedWhileTheScreenSettledStillCountsForExpect) {
    // A press shows a message and starts a longer animation: settling outlasts the message.
    home->count->addAction(
        [this](Control&) {
            ProgressOverlay::showMessage("已保存", MessageIcon::success);
            auto taps = home->taps;
            View::animate(1.0, [taps] { taps->setAlpha(0.5); });
        },
        ControlEvent::touchUpInside);
    ASSERT_TRUE(Succeeded(tap("Count")));
    EXPECT_TRUE(Succeeded(absent("已保存")));
    EXPECT_EQ(expect("已保存").line(), "ok \"已保存\" was shown (a message that has passed)");
    // Only since the last command: the next one starts afresh.
    ASSERT_TRUE(Succeeded(tap("Next")));
    EXPECT_FALSE(expect("已保存").ok);
}

TEST_F(AutomationTest, ATargetUnderTheKeyboardIsReachedByPuttingTheKeyboardAway) {
    auto low = TextField::create(Rect(20, 480, 200, 30));  // 544 on the screen, under the keys
    low->setPlaceholder("Note");
    home->view()->addSubview(low);
    auto send = Button::create(Rect(20, 530, 100, 40));
    send->setTitle("Send");
    int sent = 0;
    send->addAction([&](Control&) { ++sent; }, ControlEvent::touchUpInside);
    home->view()->addSubview(send);

    ASSERT_TRUE(Succeeded(fill("Code", "ab")));
    ASSERT_TRUE(Keyboard::shared().isVisible());
    EXPECT_TRUE(Succeeded(fill("Note", "hello")));  // it lay under the first field's keyboard
    EXPECT_EQ(low->text(), "hello");
    EXPECT_TRUE(Succeeded(tap("Send")));
    EXPECT_EQ(sent, 1);
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(AutomationTest, ATapOnAKeyOfTheKeyboardTypesIt) {
    ASSERT_TRUE(Succeeded(fill("Code", "ab")));
    auto& keyboard = Keyboard::shared();
    Rect z;
    for (const auto& key : keyboard.keys()->layout(keyboard.keysFrame()))
        if (key.title == "z") z = key.frame;
    ASSERT_FALSE(z.isEmpty());
    auto tapped = tapAt(z.midX(), z.midY());
    EXPECT_TRUE(Succeeded(tapped));
    EXPECT_NE(tapped.text.find("tapped Keyboard \"z\""), std::string::npos) << tapped.text;
    EXPECT_EQ(keyboard.activeField()->text(), "abz");
}

TEST_F(AutomationTest, SettlingEndsWhenTheScreenIsStillNotAfterAFixedTime) {
    int ticks = 0;
    auto countdown = base::RunLoop::main().scheduleTimer(1, true, [&] { ++ticks; });
    double start = base::Clock::shared().now();
    ASSERT_TRUE(Succeeded(tap("Next")));
    EXPECT_NEAR(base::Clock::shared().now() - start, ViewController::transitionDuration, 1e-6);
    EXPECT_EQ(ticks, 0);
    start = base::Clock::shared().now();
    ASSERT_TRUE(Succeeded(tap("Row 3")));
    EXPECT_DOUBLE_EQ(base::Clock::shared().now() - start, 0);  // nothing moved
    countdown->invalidate();
}

TEST_F(AutomationTest, FillTypesThroughTheDelegateAndNotifies) {
    int changes = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        TextField::textDidChangeNotification, nullptr, [&](const base::Notification&) { ++changes; });
    auto r = run("fill Code ab12c3");
    EXPECT_TRUE(r.ok) << r.line();
    EXPECT_EQ(home->code->text(), "ab1c");
    EXPECT_EQ(r.line(), "ok \"Code\" = \"ab1c\" (2 of 6 refused)");
    EXPECT_EQ(changes, 4);
    EXPECT_TRUE(home->code->isFirstResponder());

    // Found by its current text now; the old text is replaced.
    EXPECT_TRUE(Succeeded(run("fill ab1c xyz")));
    EXPECT_EQ(home->code->text(), "xyz");
    EXPECT_TRUE(Succeeded(run("erase 2")));
    EXPECT_EQ(home->code->text(), "x");
    EXPECT_TRUE(Succeeded(run("type \"9 é\"")));
    EXPECT_EQ(home->code->text(), "x9 é");
    EXPECT_TRUE(Succeeded(run("erase")));
    EXPECT_EQ(home->code->text(), "");
    EXPECT_TRUE(Succeeded(run("done")));
    EXPECT_FALSE(home->code->isFirstResponder());
    EXPECT_FALSE(run("type abc").ok);

    // A password shows as bullets to the automation too; it is found by its placeholder.
    auto password = TextField::create(Rect(20, 200, 200, 30));
    password->setPlaceholder("Password");
    password->setSecureTextEntry(true);
    home->view()->addSubview(password);
    auto filled = fill("Password", "s3cret");
    EXPECT_TRUE(filled.ok) << filled.line();
    EXPECT_EQ(password->text(), "s3cret");
    EXPECT_EQ(filled.text.find("s3cret"), std::string::npos) << filled.text;
    EXPECT_TRUE(Succeeded(absent("s3cret")));
    EXPECT_EQ(dump().text.find("s3cret"), std::string::npos);
    EXPECT_FALSE(run("fill Nowhere abc").ok);
    base::NotificationCenter::defaultCenter().removeObserver(*token);
}

TEST_F(AutomationTest, FindsExactFirstThenOnlyAUniqueSubstring) {
    EXPECT_TRUE(Succeeded(tap("Welcome")));  // the one text containing it
    ASSERT_TRUE(Succeeded(tap("Next")));
    auto ambiguous = tap("Row 1");            // exact match wins over "Row 10".."Row 14"
    EXPECT_TRUE(ambiguous.ok) << ambiguous.line();
    EXPECT_EQ(list()->selected, std::vector<int>{1});
    auto many = tap("Row");
    EXPECT_FALSE(many.ok);
    EXPECT_NE(many.text.find("views contain \"Row\""), std::string::npos) << many.text;
    EXPECT_EQ(tap("Nothing like it").line().rfind("error: \"Nothing like it\" is not on the screen (waited 5", 0), 0u);
}

TEST_F(AutomationTest, SwipeAndScrollEndMoveTheTable) {
    ASSERT_TRUE(Succeeded(tap("Next")));
    EXPECT_TRUE(Succeeded(expect("Row 1")));
    EXPECT_TRUE(Succeeded(absent("Row 50")));
    EXPECT_TRUE(Succeeded(run("scroll-end")));
    EXPECT_TRUE(Succeeded(absent("Row 1")));
    EXPECT_TRUE(Succeeded(expect("Row 50")));
    EXPECT_TRUE(Succeeded(tap("Row 48")));
    EXPECT_EQ(list()->selected, std::vector<int>{48});
    double bottom = list()->table->contentOffset().y;
    EXPECT_TRUE(Succeeded(run("swipe down")));
    EXPECT_LT(list()->table->contentOffset().y, bottom);
    EXPECT_TRUE(Succeeded(absent("Row 50")));
    EXPECT_TRUE(Succeeded(run("swipe up")));
    EXPECT_TRUE(Succeeded(run("swipe up")));
    EXPECT_EQ(list()->table->contentOffset().y, bottom);
    EXPECT_FALSE(run("pull").ok);  // no pull-to-refresh on this table
}

TEST_F(AutomationTest, ScreenListsTextsTopToBottomThenLeftToRight) {
    auto r = screen();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.text, "Home\nWelcome to the shop\nCode\nNext\nCount\nTaps: 0");
    EXPECT_EQ(r.line().substr(0, 3), "ok\n");
}

TEST_F(AutomationTest, ScreenReadsTheTopmostAlertSheetOrOverlayFirstMarked) {
    // An alert over the middle of the screen: its texts are not mixed in among the screen's.
    AlertView::create("提示", "确定要退出吗？", {}, "取消", {"确定"})->show();
    automation().settle();
    EXPECT_EQ(screen().text, "[alert]\n提示\n确定要退出吗？\n取消\n确定\n[screen]\nHome\nWelcome to the shop\nCode\nNext\n"
                             "Count\nTaps: 0");
    ASSERT_TRUE(Succeeded(tap("取消")));

    auto sheet = AlertController::create("", "", AlertControllerStyle::actionSheet);
    sheet->addAction(AlertAction::create("拍照", AlertActionStyle::defaultStyle));
    sheet->addAction(AlertAction::create("取消", AlertActionStyle::cancel));
    home->presentViewController(sheet, true);
    automation().settle();
    EXPECT_EQ(screen().text.rfind("[sheet]\n拍照\n取消\n[screen]\nHome\n", 0), 0u) << screen().text;
    ASSERT_TRUE(Succeeded(tap("取消")));

    // The topmost of two: a message over an alert.
    AlertView::create("提示", "", {}, "好")->show();
    ProgressOverlay::showMessage("已保存", MessageIcon::success);
    EXPECT_EQ(screen().text.rfind("[overlay]\n已保存\n[screen]\n", 0), 0u) << screen().text;
}

TEST_F(AutomationTest, TabsAreFoundBeforeARowRepeatingTheirTitleAndATabKindPicksThem) {
    // A sliding tab bar over a list whose first row shows a tab's title (an order's state).
    auto bar = SlidingTabBar::create(Rect(0, 0, 375, 46));
    bar->setTitles({"全部", "待接单", "已取消"});
    std::vector<int> picked;
    bar->setItemSelectedCallback([&](int i) { picked.push_back(i); });
    home->view()->addSubview(bar);
    auto row = TableViewCell::create(TableViewCellStyle::defaultStyle, "row");
    row->setFrame(Rect(0, 300, 375, 44));
    row->textLabel()->setText("待接单");
    int rowTaps = 0;
    auto press = TapGestureRecognizer::create([&](GestureRecognizer&) { ++rowTaps; });
    row->addGestureRecognizer(press);
    home->view()->addSubview(row);

    EXPECT_EQ(tap("待接单").line(), "ok tapped SlidingTabBar \"待接单\"");
    EXPECT_TRUE(Succeeded(tap("tab:已取消")));
    EXPECT_EQ(picked, (std::vector<int>{1, 2}));
    EXPECT_EQ(rowTaps, 0);
    EXPECT_TRUE(Succeeded(tap("cell:待接单")));
    EXPECT_EQ(rowTaps, 1);
    EXPECT_EQ(tap("tab:Count").line().rfind("error: no tab: \"Count\" is not on the screen", 0), 0u);
}

TEST_F(AutomationTest, ASheetsButtonOverATabWithItsTitleIsTapped) {
    // A see-through sheet presented over a sliding tab bar, its button titled as a tab.
    auto bar = SlidingTabBar::create(Rect(0, 0, 375, 46));
    bar->setTitles({"全部", "待接单"});
    std::vector<int> picked;
    bar->setItemSelectedCallback([&](int i) { picked.push_back(i); });
    home->view()->addSubview(bar);
    auto sheet = std::make_shared<ViewController>();
    sheet->setModalPresentationStyle(ModalPresentationStyle::overCurrentContext);
    sheet->view()->setBackgroundColor(Color::black().withAlpha(0.4));
    auto button = Button::create(Rect(20, 500, 335, 44));
    button->setTitle("待接单");
    int sheetTaps = 0;
    button->addAction([&](Control&) { ++sheetTaps; }, ControlEvent::touchUpInside);
    sheet->view()->addSubview(button);
    navigation->presentViewController(sheet, false);
    ASSERT_TRUE(Succeeded(idle()));

    EXPECT_EQ(tap("待接单").line(), "ok tapped Button \"待接单\"");
    EXPECT_EQ(sheetTaps, 1);
    EXPECT_TRUE(picked.empty());
}

TEST_F(AutomationTest, BackTapsTheBackItemOfAScreensOwnBar) {
    // A screen that hides the navigation bar and draws its own, with the back image.
    struct OwnBar : ViewController {
        void viewDidLoad() override {
            auto backButton = Button::create(Rect(0, 0, 64, 64), ButtonType::custom);
            backButton->setImage(Image::named("icon_10_left"));
            std::weak_ptr<ViewController> weak = shared();
            backButton->addAction([weak](Control&) {
                if (auto self = weak.lock()) self->navigationController()->popViewController(true);
            }, ControlEvent::touchUpInside);
            view()->addSubview(backButton);
        }
        void viewWillAppear(bool animated) override {
            ViewController::viewWillAppear(animated);
            navigationController()->setNavigationBarHidden(true, false);
        }
    };
    automation().setBackImageName("icon_10_left");
    navigation->pushViewController(std::make_shared<OwnBar>(), false);
    automation().settle();
    EXPECT_EQ(back().line(), "ok tapped Button \"icon_10_left\" (back)");  // named by its image
    EXPECT_EQ(navigation->topViewController(), home);

    automation().setBackImageName("");
    navigation->pushViewController(std::make_shared<OwnBar>(), false);
    automation().settle();
    EXPECT_EQ(back().line().rfind("error: no navigation bar or back button on the screen", 0), 0u);
}

TEST_F(AutomationTest, DumpGivesOneJsonObjectPerVisibleView) {
    home->count->setEnabled(false);
    auto r = dump();
    ASSERT_TRUE(r.ok);
    std::istringstream lines(r.text);
    std::string line;
    int buttons = 0, labelsSayingNext = 0;
    while (std::getline(lines, line)) {
        auto j = base::JsonText::parseObject(line);
        ASSERT_TRUE(j) << line;
        // Keys in the documented order.
        EXPECT_EQ(line.rfind("{\"type\":", 0), 0u) << line;
        ASSERT_TRUE((*j)["frame"].is_array());
        EXPECT_EQ((*j)["frame"].size(), 4u);
        EXPECT_TRUE((*j)["alpha"].is_number());
        EXPECT_TRUE((*j)["enabled"].is_boolean());
        if ((*j)["type"] == "Label" && (*j)["text"] == "Next") ++labelsSayingNext;
        if ((*j)["type"] != "Button") continue;
        ++buttons;
        if ((*j)["text"] == "Next") {
            EXPECT_EQ((*j)["frame"], base::Json::parse("[20,164,100,40]"));
        }
        if ((*j)["text"] == "Count") {
            EXPECT_FALSE((*j)["enabled"].get<bool>());
        }
    }
    EXPECT_EQ(buttons, 2);
    EXPECT_EQ(labelsSayingNext, 0);  // the button's own title label is not listed again
}

TEST_F(AutomationTest, HiddenTransparentClippedCoveredAndOffscreenTextsAreNotVisible) {
    auto add = [&](const std::string& text, Rect frame, const std::shared_ptr<View>& parent) {
        auto l = Label::create(frame);
        l->setText(text);
        parent->addSubview(l);
        return l;
    };
    add("Hidden", Rect(20, 200, 100, 20), home->view())->setHidden(true);
    add("Faint", Rect(20, 220, 100, 20), home->view())->setAlpha(0.005);
    add("Away", Rect(400, 240, 100, 20), home->view());
    auto box = View::create(Rect(20, 260, 50, 20));
    box->setClipsToBounds(true);
    home->view()->addSubview(box);
    add("Clipped", Rect(60, 0, 100, 20), box);
    add("Overflow", Rect(0, 30, 100, 20), View::create(Rect(20, 300, 0, 0)));  // not in the window
    auto holder = View::create(Rect(20, 300, 0, 0));
    home->view()->addSubview(holder);
    add("Spills out", Rect(0, 0, 100, 20), holder);  // no clipping: shows beyond its zero-size parent
    for (auto* t : {"Hidden", "Faint", "Away", "Clipped", "Overflow"}) EXPECT_TRUE(Succeeded(absent(t))) << t;
    EXPECT_TRUE(Succeeded(absent("Hidden")));
    EXPECT_TRUE(isVisible("Spills out"));

    // A presented screen covers the presenter's texts; its own button wins.
    auto modal = ViewController::create();
    modal->view()->setBackgroundColor(Color::white(1));
    auto close = Button::create(Rect(20, 100, 100, 40));
    close->setTitle("Close");
    bool closed = false;
    close->addAction([&](Control&) { closed = true; }, ControlEvent::touchUpInside);
    modal->view()->addSubview(close);
    home->presentViewController(modal, true);
    automation().settle();
    EXPECT_TRUE(Succeeded(absent("Welcome to the shop")));
    EXPECT_FALSE(tap("Next").ok);
    EXPECT_TRUE(Succeeded(tap("Close")));
    EXPECT_TRUE(closed);
}

TEST_F(AutomationTest, TheTopmostOfTwoEqualTextsIsTapped) {
    // An alert-like overlay: a dimmed layer over the screen with its own "Count" button.
    auto dim = View::create(window()->bounds());
    dim->setBackgroundColor(Color::black().withAlpha(0.4));
    auto button = Button::create(Rect(100, 400, 100, 40));
    button->setTitle("Count");
    int overlayTaps = 0;
    button->addAction([&](Control&) { ++overlayTaps; }, ControlEvent::touchUpInside);
    dim->addSubview(button);
    window()->addSubview(dim);
    EXPECT_TRUE(Succeeded(tap("Count")));
    EXPECT_EQ(overlayTaps, 1);
    EXPECT_EQ(home->tapCount, 0);
    // The dimmed screen still shows, but touches land on the overlay.
    EXPECT_TRUE(isVisible("Welcome to the shop"));
    // The dimmed screen's own button lies under the overlay: the tap waits, then names it.
    auto covered = tap("Next");
    EXPECT_FALSE(covered.ok);
    EXPECT_NE(covered.text.find("covered by View"), std::string::npos) << covered.text;
    EXPECT_EQ(navigation->topViewController(), home);
}

struct AlertAnswers : AlertViewDelegate {
    std::vector<int> indexes;
    void alertView(AlertView&, int index) override { indexes.push_back(index); }
};

TEST_F(AutomationTest, AlertsAndMessagesAreFoundInTheWindow) {
    auto answers = std::make_shared<AlertAnswers>();
    AlertView::create("提示", "确定要退出吗？", answers, "取消", {"确定"})->show();
    automation().settle();
    EXPECT_TRUE(Succeeded(expect("确定要退出吗？")));
    EXPECT_TRUE(Succeeded(tap("确定")));
    EXPECT_EQ(answers->indexes, std::vector<int>{1});
    EXPECT_TRUE(Succeeded(absent("提示")));

    ProgressOverlay::showMessage("保存成功", MessageIcon::success);
    EXPECT_TRUE(Succeeded(expect("保存成功")));
    EXPECT_TRUE(Succeeded(wait(1)));
    EXPECT_TRUE(Succeeded(absent("保存成功")));
}

TEST_F(AutomationTest, ExpectWaitsOnTheClockUpToFiveSeconds) {
    auto label = home->taps;
    base::RunLoop::main().postDelayed(2, [label] { label->setText("Loaded"); });
    double start = base::Clock::shared().now();
    EXPECT_TRUE(Succeeded(expect("Loaded")));
    double waited = base::Clock::shared().now() - start;
    EXPECT_GE(waited, 2);
    EXPECT_LT(waited, 2.2);

    base::RunLoop::main().postDelayed(10, [label] { label->setText("Too late"); });
    start = base::Clock::shared().now();
    auto r = expect("Too late");
    EXPECT_FALSE(r.ok);
    EXPECT_NEAR(base::Clock::shared().now() - start, 5, 0.1);
    EXPECT_NE(r.text.find("Loaded"), std::string::npos) << "the failure shows the screen: " << r.text;
}

TEST_F(AutomationTest, IdleWaitsForTransitionsNotForTheAppsTimersAndWaitRunsThem) {
    // A delayed call due within a second (a page's delayed first load) is waited for; one
    // further off, and a repeating timer (a countdown), are not.
    bool soon = false, later = false;
    base::RunLoop::main().postDelayed(0.8, [&] { soon = true; });
    base::RunLoop::main().postDelayed(2.5, [&] { later = true; });
    int ticks = 0;
    auto timer = base::RunLoop::main().scheduleTimer(0.5, true, [&] { ++ticks; });
    double start = base::Clock::shared().now();
    EXPECT_TRUE(Succeeded(run("idle")));
    EXPECT_NEAR(base::Clock::shared().now() - start, 0.8, 1e-9);
    EXPECT_TRUE(soon);
    EXPECT_FALSE(later);
    bool fired = false;  // due 1.7 s after now: still too far for idle
    base::RunLoop::main().postDelayed(1.7, [&] { fired = true; });

    // A push under way is activity: idle waits until it has ended, not for the timers.
    home->navigationController()->pushViewController(std::make_shared<ListController>(), true);
    start = base::Clock::shared().now();
    EXPECT_TRUE(Succeeded(idle()));
    EXPECT_NEAR(base::Clock::shared().now() - start, ViewController::transitionDuration, 1e-6);
    EXPECT_FALSE(fired);
    timer->invalidate();

    // An animation that never ends (a spinning mark) is no activity either.
    auto spinner = View::create(Rect(0, 0, 10, 10));
    window()->addSubview(spinner);
    Animation spin("transform.rotation", 0.0, 6.28, 1);
    spin.repeatCount = Animation::forever();
    spinner->layer().addAnimation(spin);
    EXPECT_TRUE(Succeeded(idle()));

    start = base::Clock::shared().now();
    EXPECT_TRUE(Succeeded(run("wait 1.5")));
    EXPECT_NEAR(base::Clock::shared().now() - start, 1.5, 1e-9);
    EXPECT_TRUE(later);
}

TEST_F(AutomationTest, SnapshotWritesAPngOfTheWindow) {
    auto path = data().path() / "shots" / "home.png";
    EXPECT_TRUE(Succeeded(run("snapshot " + CommandLine::quote(path.string()))));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    auto be32 = [&](size_t at) {
        return (unsigned char)bytes[at] << 24 | (unsigned char)bytes[at + 1] << 16 | (unsigned char)bytes[at + 2] << 8 |
               (unsigned char)bytes[at + 3];
    };
    EXPECT_EQ(be32(16), 750u);
    EXPECT_EQ(be32(20), 1334u);
}

TEST_F(AutomationTest, DefaultsShowTheSettingsWithSecretsMasked) {
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("userName", "shop 1");
    defaults.setString("token", "secret-token");
    auto one = run("defaults userName");
    EXPECT_EQ(one.line(), "ok \"shop 1\"");
    auto all = run("defaults");
    ASSERT_TRUE(all.ok);
    EXPECT_EQ(all.text.find("secret-token"), std::string::npos);
    auto parsed = base::JsonText::parseObject(all.text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)["userName"], "shop 1");
    EXPECT_EQ(run("defaults missing").line(), "ok null");
}

TEST_F(AutomationTest, BadLinesAnswerErrors) {
    struct Case {
        const char* line;
        const char* answer;
    };
    const Case cases[] = {
        {"frobnicate", "error: unknown command \"frobnicate\""},
        {"tap", "error: usage: tap TEXT | tap X Y (quote a text with blanks)"},
        {"tap Welcome to", "error: usage: tap TEXT | tap X Y (quote a text with blanks)"},
        {"tap \"Next", "error: unterminated quote"},
        {"tap Ne\"xt", "error: stray quote inside a word"},
        {"fill Code", "error: usage: fill FIELD TEXT"},
        {"swipe sideways", "error: usage: swipe left|right|up|down"},
        {"wait", "error: usage: wait SECONDS"},
        {"wait -1", "error: usage: wait SECONDS"},
        {"wait soon", "error: usage: wait SECONDS"},
        {"erase 1.5", "error: usage: erase [N]"},
        {"screen now", "error: usage: screen"},
        {"expect", "error: usage: expect TEXT"},
        {"", "ok"},
        {"   # a comment", "ok"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.line).line(), c.answer) << c.line;
}

TEST(CommandLineTest, SplitsWordsAndQuotes) {
    auto line = CommandLine::parse("  fill  \"Shop name\" \"say \\\"hi\\\" \\\\ there\" ");
    ASSERT_TRUE(line.isValid());
    EXPECT_EQ(line.words(), (std::vector<std::string>{"fill", "Shop name", "say \"hi\" \\ there"}));
    EXPECT_EQ(CommandLine::parse("type \"\"").arguments(), std::vector<std::string>{""});
    EXPECT_EQ(CommandLine::parse("tap 门店管理").arguments(), std::vector<std::string>{"门店管理"});
    for (std::string word : {"plain", "two words", "quote\"d", "", "back\\slash"}) {
        auto again = CommandLine::parse("x " + CommandLine::quote(word));
        ASSERT_TRUE(again.isValid()) << word;
        EXPECT_EQ(again.arguments(), std::vector<std::string>{word});
    }
    EXPECT_FALSE(CommandLine::parse("tap \"a\"b").isValid());
}

TEST_F(AutomationTest, RegisteredCommandsJoinTheLanguage) {
    std::vector<std::string> seen;
    automation().registerCommand("echo", [&](const Automation::Arguments& a) {
        seen = a;
        return CommandResult::success(a.empty() ? "" : a[0]);
    });
    EXPECT_EQ(run("echo \"a b\" c").line(), "ok a b");
    EXPECT_EQ(seen, (std::vector<std::string>{"a b", "c"}));
    automation().registerCommand("boom", [](const Automation::Arguments&) -> CommandResult {
        throw std::runtime_error("bad");
    });
    EXPECT_EQ(run("boom").line(), "error: boom: bad");
    EXPECT_EQ(run("quit").line(), "ok bye");
    EXPECT_TRUE(automation().quitRequested());
}

}  // namespace

namespace {

TEST_F(AutomationTest, ImageOnlyControlsAnswerToTheirImagesNames) {
    int backs = 0;
    auto item = BarButtonItem::create(Image::named("icon_10_left"), BarButtonItemStyle::plain);
    item->setTarget(home->weak_from_this(), [&backs] { ++backs; });
    home->navigationItem().setLeftBarButtonItem(item);
    home->count->setTitle(std::nullopt);
    home->count->setImage(Image::named("jiantou"));
    home->next->setImage(Image::named("grid"));  // titled: it keeps answering to its title
    navigation->view()->layoutIfNeeded();

    EXPECT_TRUE(Succeeded(tap("item:icon_10_left")));
    EXPECT_EQ(backs, 1);
    EXPECT_TRUE(Succeeded(tap("button:jiantou")));
    EXPECT_EQ(home->tapCount, 1);
    EXPECT_FALSE(isVisible("grid"));
    EXPECT_TRUE(isVisible("Next"));
}

TEST_F(AutomationTest, ADragGoesToWhatIsOnTopWhereItStarts) {
    ASSERT_TRUE(Succeeded(tap("Next")));
    auto table = list()->table;
    EXPECT_TRUE(Succeeded(run("drag 100 500 100 200")));
    EXPECT_NEAR(table->contentOffset().y, 300, 1);
    EXPECT_FALSE(run("drag 100 500 100 900").ok);  // off the screen
    EXPECT_FALSE(run("drag 100 500 100").ok);

    // A dimmed cover over the list, as the date view lays over the orders: neither a drag that
    // starts on it nor a swipe reaches the list beneath.
    auto cover = Button::create(window()->bounds());
    cover->setBackgroundColor(Color::rgba(0, 0, 0, 0.4));
    window()->addSubview(cover);
    auto dragged = run("drag 100 500 100 200");
    EXPECT_TRUE(Succeeded(dragged));
    EXPECT_NE(dragged.line().find("Button"), std::string::npos) << dragged.line();
    EXPECT_FALSE(run("swipe up").ok);
    EXPECT_NEAR(table->contentOffset().y, 300, 1);
}

}  // namespace
