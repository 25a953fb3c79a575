/*
 * Exercises PopAndPushViewController's typed push and pop, the StandardNavigationBar it installs
 * and the MemoryWarning rule, through a Screen subclass built the way the app's screens are. Every
 * test starts from a navigation controller whose only screen is "主页". pushNextWithType and
 * popNextWithType put a layer transition on the navigation view and change the stack without the
 * controller's own animation. The fixture's log collects the memory-warning lines, and TearDown
 * restores system version 10.3 after a test lowers it. The last test checks the View frame
 * accessors on their own.
 */
#include "app/MemoryWarning.h"
#include "app/PopAndPushViewController.h"
#include "app/StandardNavigationBar.h"
#include "app/Theme.h"
#include "platform/base/Clock.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppFixture.h"

#include <string>
#include <vector>

namespace {

// A screen built the way the app's screens are: content in viewDidLoad, the standard bar in
// setUpNav, the typed pop as back action, the memory-warning rule with its own line.
class Screen : public PopAndPushViewController {
public:
    // With the default options the bar has its standard look; a test passes its own options to
    // hide the bar or add a right item.
    Screen(std::string name, StandardNavigationBar::Options options = {})
        : name_(std::move(name)), options_(std::move(options)) {}
    void viewDidLoad() override {
        PopAndPushViewController::viewDidLoad();
        // loads counts viewDidLoad calls, which shows whether a released view was built again.
        ++loads;
        auto content = ui::Label::create(ui::Rect(20, 100, 300, 30));
        content->setText(name_ + "内容");
        view()->addSubview(content);
        // The bar is installed from viewDidLoad after the content, so a view rebuilt after a
        // memory warning gets its bar back as well.
        setUpNav();
    }
    // The returned title label is kept so tests can check its look and change its text.
    void setUpNav() { titleLabel = StandardNavigationBar::install(*this, name_, [this] { leftBarButtonPop(); }, options_); }
    void leftBarButtonPop() { popNextWithType("cube", "fromLeft", 0.5); }
    void didReceiveMemoryWarning() override {
        PopAndPushViewController::didReceiveMemoryWarning();
        // The base class's handling runs before this screen's rule; the expected logs show a
        // "根目录内存警告" line ahead of each screen's own line.
        MemoryWarning::apply(*this, name_ + "内存警告");
    }

    int loads = 0;
    std::shared_ptr<ui::Label> titleLabel;

private:
    std::string name_;
    StandardNavigationBar::Options options_;
};

class NavigationBaseTest : public AppFixture {
protected:
    void SetUp() override {
        home = std::make_shared<Screen>("主页");
        nav = showInNavigation(home);
    }
    // Restores 10.3 after BeforeSystemSixViewsStayButTheLinesAreLogged lowers the version, so
    // later tests do not inherit 5.1.1.
    void TearDown() override { ui::Device::current().setSystemVersion("10.3"); }
    ui::Layer& navLayer() { return nav->view()->layer(); }
    // Keeps only the lines containing "内存警告", in log order, so other output does not disturb the
    // comparisons.
    std::vector<std::string> warningLines() {
        std::vector<std::string> out;
        for (auto& line : log().lines())
            if (line.find("内存警告") != std::string::npos) out.push_back(line);
        return out;
    }

    std::shared_ptr<Screen> home;
    std::shared_ptr<ui::NavigationController> nav;
};

struct TransitionCase {
    bool push;
    std::string type, subtype;
    double duration;
};

// Each combination the app uses: the transition lands on the navigation view's layer and the
// stack changes at once, without the navigation controller's own animation.
TEST_F(NavigationBaseTest, TypedPushAndPopRunTheirTransitionOnTheNavigationView) {
    // Pushes alternate with pops, so each pop takes off the screen the previous case pushed and
    // home is on top again after every pair.
    for (const TransitionCase& c : {TransitionCase{true, "cube", "fromRight", 0.5},
                                    TransitionCase{false, "cube", "fromLeft", 0.5},
                                    TransitionCase{true, "rippleEffect", "", 1.0},
                                    TransitionCase{false, "rippleEffect", "fromLeft", 1.0},
                                    TransitionCase{true, "rippleEffect", "fromLeft", 1.0},
                                    TransitionCase{false, "rippleEffect", "", 1.0}}) {
        SCOPED_TRACE(c.type + " " + c.subtype + (c.push ? " push" : " pop"));
        const double start = base::Clock::shared().now();
        std::shared_ptr<ui::ViewController> expectedTop = home;
        if (c.push) {
            auto next = std::make_shared<Screen>("钱包");
            home->pushNextWithType(c.type, c.subtype, c.duration, next);
            expectedTop = next;
        } else {
            // The pop goes to the current top, the screen the previous case pushed, cast to the
            // class that has popNextWithType.
            std::dynamic_pointer_cast<PopAndPushViewController>(nav->topViewController())
                ->popNextWithType(c.type, c.subtype, c.duration);
        }
        EXPECT_EQ(nav->topViewController(), expectedTop);
        // isAppeared right after the call shows that the stack changed without waiting for any
        // animation.
        EXPECT_TRUE(expectedTop->isAppeared());  // no animation of the navigation controller's own
        auto running = navLayer().activeTransition(start);
        ASSERT_TRUE(running);
        EXPECT_EQ(running->type, c.type);
        EXPECT_EQ(running->subtype, c.subtype);
        EXPECT_EQ(running->duration, c.duration);
        // Waiting the full duration lets the transition end, so the next case starts with none
        // running; lastTransition still records its type afterwards.
        ASSERT_TRUE(Succeeded(wait(c.duration)));
        EXPECT_FALSE(navLayer().activeTransition(base::Clock::shared().now()));
        EXPECT_EQ(navLayer().lastTransition()->type, c.type);
    }
}

TEST_F(NavigationBaseTest, BackItemPopsWithTheCubeFromTheLeft) {
    auto wallet = std::make_shared<Screen>("钱包");
    home->pushNextWithType("cube", "fromRight", 0.5, wallet);
    ASSERT_TRUE(Succeeded(expect("钱包内容")));
    // back() goes through the left bar item, whose action is leftBarButtonPop.
    ASSERT_TRUE(Succeeded(back()));
    ASSERT_TRUE(Succeeded(expect("主页内容")));
    EXPECT_EQ(nav->topViewController(), home);
    ASSERT_TRUE(navLayer().lastTransition());
    EXPECT_EQ(navLayer().lastTransition()->type, "cube");
    EXPECT_EQ(navLayer().lastTransition()->subtype, "fromLeft");
}

// Neither screen is in a navigation stack, so both calls return without moving anything or
// touching the stack shown in the window.
TEST_F(NavigationBaseTest, WithoutANavigationStackNothingMoves) {
    auto lone = std::make_shared<Screen>("独立");
    auto other = std::make_shared<Screen>("其他");
    lone->pushNextWithType("cube", "fromRight", 0.5, other);
    lone->popNextWithType("cube", "fromLeft", 0.5);
    EXPECT_EQ(other->navigationController(), nullptr);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(NavigationBaseTest, StandardBarLook) {
    // The pushed screen's standard bar shows the bar again even though home had hidden it.
    nav->setNavigationBarHidden(true);  // as the home screen leaves it
    auto wallet = std::make_shared<Screen>("钱包");
    home->pushNextWithType("cube", "fromRight", 0.5, wallet);
    ASSERT_TRUE(Succeeded(expect("钱包")));
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_EQ(nav->navigationBar()->barTintColor(), Theme::accentColor());

    auto title = wallet->titleLabel;
    ASSERT_TRUE(title);
    EXPECT_EQ(wallet->navigationItem().titleView(), title);
    EXPECT_EQ(title->bounds().size, (ui::Size{200, 44}));
    EXPECT_EQ(title->font(), ui::Font::boldSystemFont(16));
    EXPECT_EQ(title->textColor(), ui::Color::whiteColor());
    EXPECT_EQ(title->textAlignment(), ui::TextAlignment::center);
    // The label itself is the title view, so changing its text changes the visible title.
    title->setText("新标题");
    EXPECT_TRUE(isVisible("新标题"));

    auto backItem = wallet->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(backItem && backItem->image());
    EXPECT_EQ(backItem->image()->name(), "icon_10_left");
    EXPECT_TRUE(backItem->image()->renderOriginal());
    EXPECT_TRUE(backItem->title().empty());
    EXPECT_EQ(backItem->style(), ui::BarButtonItemStyle::plain);
    // Without rightImage in the options no right item is installed.
    EXPECT_FALSE(wallet->navigationItem().rightBarButtonItem());
}

TEST_F(NavigationBaseTest, OptionalRightItemAndBarLeftHidden) {
    nav->setNavigationBarHidden(true);
    int shares = 0;
    StandardNavigationBar::Options options;
    // With showsBar false the bar stays hidden as it was, yet the right item is still set on the
    // navigation item.
    options.showsBar = false;
    options.rightImage = "share";
    options.rightAction = [&shares] { ++shares; };
    auto page = std::make_shared<Screen>("网页", options);
    home->pushNextWithType("cube", "fromRight", 0.5, page);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    auto right = page->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(right && right->image());
    EXPECT_EQ(right->image()->name(), "share");
    EXPECT_TRUE(right->image()->renderOriginal());
    // perform runs the right item's action and reports true while its target is alive.
    EXPECT_TRUE(right->perform());
    EXPECT_EQ(shares, 1);
}

// The items' target is the screen, held weakly: once it is gone its actions do nothing.
TEST_F(NavigationBaseTest, BarItemsDoNothingOnceTheirScreenIsGone) {
    auto wallet = std::make_shared<Screen>("钱包");
    home->pushNextWithType("cube", "fromRight", 0.5, wallet);
    auto backItem = wallet->navigationItem().leftBarButtonItem();
    wallet->popNextWithType("cube", "fromLeft", 0.5);
    // Dropping the last strong reference and waiting out the pop lets the screen be destroyed, so
    // the item has no target and perform returns false.
    wallet.reset();
    ASSERT_TRUE(Succeeded(wait(1)));
    EXPECT_FALSE(backItem->perform());
}

TEST_F(NavigationBaseTest, MemoryWarningReleasesOffScreenViewsAndLogsBothLines) {
    auto wallet = std::make_shared<Screen>("钱包");
    home->pushNextWithType("cube", "fromRight", 0.5, wallet);
    ASSERT_TRUE(Succeeded(expect("钱包内容")));
    log().clear();
    // The warning reaches both controllers on the stack, home first, and each logs the root line
    // and then its own.
    ASSERT_TRUE(Succeeded(memoryWarning()));
    EXPECT_FALSE(home->isViewLoaded());  // under the wallet, out of the window
    EXPECT_TRUE(wallet->isViewLoaded());
    EXPECT_EQ(warningLines(), (std::vector<std::string>{"根目录内存警告", "主页内存警告", "根目录内存警告", "钱包内存警告"}));

    // Back on top the home screen builds its view again, bar included.
    ASSERT_TRUE(Succeeded(back()));
    // Popping back made home load its view a second time.
    EXPECT_EQ(home->loads, 2);
    ASSERT_TRUE(Succeeded(expect("主页内容")));
    EXPECT_TRUE(isVisible("主页"));
    EXPECT_EQ(nav->navigationBar()->barTintColor(), Theme::accentColor());
}

TEST_F(NavigationBaseTest, BeforeSystemSixViewsStayButTheLinesAreLogged) {
    // On a version below 6 the rule keeps home's view even though it is off screen, while the log
    // stays the same as on 10.3.
    ui::Device::current().setSystemVersion("5.1.1");
    auto wallet = std::make_shared<Screen>("钱包");
    home->pushNextWithType("cube", "fromRight", 0.5, wallet);
    log().clear();
    ASSERT_TRUE(Succeeded(memoryWarning()));
    EXPECT_TRUE(home->isViewLoaded());
    EXPECT_EQ(warningLines(), (std::vector<std::string>{"根目录内存警告", "主页内存警告", "根目录内存警告", "钱包内存警告"}));
}

TEST_F(NavigationBaseTest, RuleOnAPlainScreen) {
    auto plain = ui::ViewController::create();
    log().clear();
    MemoryWarning::apply(*plain, "引导页内存警告");  // never loaded: nothing to release
    EXPECT_FALSE(plain->isViewLoaded());
    plain->loadViewIfNeeded();
    // The view is loaded but never put in a window, so it counts as off screen and is released;
    // the return tells whether anything was released.
    EXPECT_TRUE(MemoryWarning::releaseViewIfOffScreen(*plain));
    EXPECT_FALSE(plain->isViewLoaded());
    EXPECT_EQ(warningLines(), std::vector<std::string>{"引导页内存警告"});
    // On screen it stays.
    EXPECT_FALSE(MemoryWarning::releaseViewIfOffScreen(*home));
    EXPECT_TRUE(home->isViewLoaded());
}

// The frame accessors: each setter changes only its own component.
TEST(ViewFrame, AccessorsReadAndWriteOneComponent) {
    // Each case pairs a setter with the frame it must produce when it is given 55 on a 10, 20, 30,
    // 40 frame.
    struct Case {
        void (ui::View::*set)(double);
        ui::Rect expected;
    };
    for (const Case& c : {Case{&ui::View::setX, ui::Rect(55, 20, 30, 40)}, Case{&ui::View::setY, ui::Rect(10, 55, 30, 40)},
                          Case{&ui::View::setWidth, ui::Rect(10, 20, 55, 40)},
                          Case{&ui::View::setHeight, ui::Rect(10, 20, 30, 55)}}) {
        auto v = ui::View::create(ui::Rect(10, 20, 30, 40));
        EXPECT_EQ(v->x(), 10);
        EXPECT_EQ(v->y(), 20);
        EXPECT_EQ(v->width(), 30);
        EXPECT_EQ(v->height(), 40);
        (v.get()->*c.set)(55);
        EXPECT_EQ(v->frame(), c.expected);
    }
}

}  // namespace
