/*
 * Records view controllers' lifecycle callbacks in a journal and checks their order across
 * navigation pushes and pops, modal presentation and dismissal, root changes, memory warnings and
 * child containment. Each Recorder appends "name.event" to the fixture's journal, and take() hands
 * the entries over and empties it, so each step is checked on its own. Animated transitions finish
 * only when the main run loop runs, which settle() does for half a second, while some non-animated
 * ones still finish on runPending. The harness resets the platform before each test and makes a
 * fresh window.
 */
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/WindowHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;

namespace {

using Journal = std::vector<std::string>;

// Logs each lifecycle hook, touch and memory warning under its name; className returns that name,
// which is how the refusal log message below names First.
class Recorder : public ViewController {
public:
    // Holds the journal by reference, so the journal must outlive the recorder, as the fixture's
    // journal does here.
    Recorder(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
    static std::shared_ptr<Recorder> make(const std::string& name, Journal& journal) {
        return std::make_shared<Recorder>(name, journal);
    }
    std::string className() const override { return name_; }
    void viewDidLoad() override { log("load"); }
    void viewWillAppear(bool) override { log("willAppear"); }
    void viewDidAppear(bool) override { log("didAppear"); }
    void viewWillDisappear(bool) override { log("willDisappear"); }
    void viewDidDisappear(bool) override { log("didDisappear"); }
    void didReceiveMemoryWarning() override {
        log("memoryWarning");
        // The app's rule: a view that is not in a window is released.
        if (isViewLoaded() && !viewIfLoaded()->window()) setView(nullptr);
    }
    void touchesBegan(const Touches&) override { log("touches"); }

private:
    void log(const std::string& what) { journal_.push_back(name_ + "." + what); }
    std::string name_;
    Journal& journal_;
};

class ViewControllerTest : public WindowHarness {
protected:
    void SetUp() override {
        resetPlatform();
        window = Window::create();
    }
    // Swapping with an empty vector returns everything logged since the last call and leaves the
    // journal empty.
    Journal take() {
        Journal out;
        out.swap(journal);
        return out;
    }
    // Half a second covers the animated transitions these tests use, so their completions and
    // did-callbacks have run afterwards.
    void settle() { base::RunLoop::main().runFor(0.5); }

    Journal journal;
};

// view() loads lazily and only once, at the screen's bounds, with the controller as next
// responder; setView(nullptr) unloads it, so the next view() loads a new view and the journal
// shows two loads.
TEST_F(ViewControllerTest, ViewLoadsOnFirstUseAndAgainAfterRelease) {
    auto a = Recorder::make("A", journal);
    EXPECT_FALSE(a->isViewLoaded());
    auto v = a->view();
    EXPECT_TRUE(a->isViewLoaded());
    EXPECT_EQ(a->view(), v);
    EXPECT_EQ(v->frame(), Screen::main().bounds());
    EXPECT_EQ(v->nextResponder().get(), a.get());
    a->setView(nullptr);
    EXPECT_FALSE(a->isViewLoaded());
    EXPECT_NE(a->view(), v);
    EXPECT_EQ(take(), (Journal{"A.load", "A.load"}));
}

TEST_F(ViewControllerTest, LifecycleOrderAcrossPushPopPresentDismissAndRootChange) {
    auto a = Recorder::make("A", journal);
    auto nav = NavigationController::create(a);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    // Making the window visible loads and shows the root at once, will before did.
    EXPECT_EQ(take(), (Journal{"A.load", "A.willAppear", "A.didAppear"}));

    auto b = Recorder::make("B", journal);
    nav->pushViewController(b, true);
    // An animated push sends the will-callbacks at once, and the did-callbacks wait for the run
    // loop.
    EXPECT_EQ(take(), (Journal{"A.willDisappear", "B.load", "B.willAppear"}));
    settle();
    EXPECT_EQ(take(), (Journal{"A.didDisappear", "B.didAppear"}));
    EXPECT_EQ(b->navigationController(), nav);

    auto c = Recorder::make("C", journal);
    bool presented = false;
    b->presentViewController(c, true, [&] { presented = true; });
    // The presented controller loads before the presenter hears willDisappear.
    EXPECT_EQ(take(), (Journal{"C.load", "B.willDisappear", "C.willAppear"}));
    EXPECT_FALSE(presented);
    settle();
    EXPECT_TRUE(presented);
    EXPECT_EQ(take(), (Journal{"B.didDisappear", "C.didAppear"}));
    // The presentation hangs on the outermost container.
    EXPECT_EQ(c->presentingViewController(), nav);
    EXPECT_EQ(b->presentedViewController(), c);
    EXPECT_EQ(window->subviews().size(), 2u);
    EXPECT_EQ(window->subviews().back(), c->view());

    bool dismissed = false;
    c->dismissViewController(false, [&] { dismissed = true; });
    EXPECT_EQ(take(), (Journal{"C.willDisappear", "B.willAppear"}));
    // Even a non-animated dismissal completes only on the next pending run, not inside the call.
    base::RunLoop::main().runPending();
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(take(), (Journal{"C.didDisappear", "B.didAppear"}));
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(c->presentingViewController(), nullptr);
    EXPECT_EQ(window->subviews().size(), 1u);

    auto popped = nav->popViewController(false);
    EXPECT_EQ(popped, b);
    // A non-animated pop completes within the call: all four callbacks are logged before it
    // returns.
    EXPECT_EQ(take(), (Journal{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
    EXPECT_EQ(b->navigationController(), nullptr);

    auto d = Recorder::make("D", journal);
    window->setRootViewController(d);
    // Replacing the root swaps controllers with the same will/did order and takes the old
    // container's view out of the window.
    EXPECT_EQ(take(), (Journal{"A.willDisappear", "D.load", "D.willAppear", "A.didDisappear", "D.didAppear"}));
    EXPECT_EQ(window->subviews().front(), d->view());
    EXPECT_FALSE(nav->view()->window());
}

// With overFullScreen the presenter stays on screen, so only the sheet's callbacks are logged and
// A is still appeared.
TEST_F(ViewControllerTest, OverFullScreenPresentationLeavesThePresenterShowing) {
    auto a = Recorder::make("A", journal);
    window->setRootViewController(a);
    window->makeKeyAndVisible();
    take();
    auto sheet = Recorder::make("S", journal);
    sheet->setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
    a->presentViewController(sheet, false);
    base::RunLoop::main().runPending();
    sheet->dismissViewController(false);
    base::RunLoop::main().runPending();
    EXPECT_EQ(take(), (Journal{"S.load", "S.willAppear", "S.didAppear", "S.willDisappear", "S.didDisappear"}));
    EXPECT_TRUE(a->isAppeared());
}

TEST_F(ViewControllerTest, PresentingWhileAlreadyPresentingIsRefusedAndLogged) {
    auto root = Recorder::make("Root", journal);
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    auto first = Recorder::make("First", journal);
    root->presentViewController(first, true);
    settle();
    take();

    base::Log::Capture log;
    auto second = Recorder::make("Second", journal);
    bool ran = false;
    // A second present while one is showing is refused: no callbacks, no completion, no view load,
    // and a log line naming the controller already presented.
    root->presentViewController(second, false, [&] { ran = true; });
    settle();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(second->isViewLoaded());
    EXPECT_EQ(root->presentedViewController(), first);
    EXPECT_EQ(second->presentingViewController(), nullptr);
    EXPECT_TRUE(log.contains("which is already presenting First"));
    EXPECT_EQ(window->subviews().size(), 2u);

    // The presented one may present in turn: a chain.
    first->presentViewController(second, false);
    settle();
    EXPECT_EQ(second->presentingViewController(), first);
    EXPECT_EQ(window->topViewController(), second);
    // Dismissing from the root closes the whole chain; only the top hears it go.
    take();
    root->dismissViewController(false);
    settle();
    EXPECT_EQ(take(), (Journal{"Second.willDisappear", "Root.willAppear", "Second.didDisappear", "Root.didAppear"}));
    EXPECT_EQ(first->presentedViewController(), nullptr);
    EXPECT_EQ(window->subviews().size(), 1u);
}

TEST_F(ViewControllerTest, DismissOnAPushedControllerThatPresentsNothingIsANoOp) {
    auto a = Recorder::make("A", journal);
    auto nav = NavigationController::create(a);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    auto b = Recorder::make("B", journal);
    nav->pushViewController(b, false);
    take();
    bool ran = false;
    // B neither presents nor is presented, so its dismiss does nothing: the completion never runs
    // and the stack is unchanged.
    b->dismissViewController(true, [&] { ran = true; });
    settle();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(nav->topViewController(), b);
}

TEST_F(ViewControllerTest, DismissFromInsideAPresentedNavigationStackClosesTheStack) {
    auto root = Recorder::make("Root", journal);
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    auto detail = Recorder::make("Detail", journal);
    auto modalNav = NavigationController::create(detail);
    root->presentViewController(modalNav, false);
    settle();
    EXPECT_EQ(detail->presentingViewController(), root);
    bool ran = false;
    // Called on a controller inside a presented navigation stack, dismiss closes the presentation
    // holding that stack and runs the completion.
    detail->dismissViewController(true, [&] { ran = true; });
    settle();
    EXPECT_TRUE(ran);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(detail->isAppeared());
    EXPECT_TRUE(root->isAppeared());
}

TEST_F(ViewControllerTest, MemoryWarningReachesEveryControllerAndOffscreenViewsReload) {
    struct Delegate : ApplicationDelegate {
        int warnings = 0;
        void didReceiveMemoryWarning() override { ++warnings; }
    };
    auto delegate = std::make_shared<Delegate>();
    Application::shared().launch(delegate);
    auto a = Recorder::make("A", journal);
    auto nav = NavigationController::create(a);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    auto b = Recorder::make("B", journal);
    nav->pushViewController(b, false);
    auto c = Recorder::make("C", journal);
    b->presentViewController(c, false);
    settle();
    take();

    // One warning reaches the application delegate once and every controller in the hierarchy;
    // only presence in the journal is checked, not order.
    Application::shared().memoryWarning();
    EXPECT_EQ(delegate->warnings, 1);
    auto j = take();
    for (auto name : {"A.memoryWarning", "B.memoryWarning", "C.memoryWarning"})
        EXPECT_NE(std::find(j.begin(), j.end(), name), j.end()) << name;
    // A lies under B off screen: its view went; B (under a presentation) and C are in the window.
    EXPECT_FALSE(a->isViewLoaded());
    EXPECT_TRUE(b->isViewLoaded());
    EXPECT_TRUE(c->isViewLoaded());

    c->dismissViewController(false);
    settle();
    nav->popViewController(false);
    // Popping back to A reloads its view and puts it in the window, logging a new load.
    EXPECT_TRUE(a->isViewLoaded());
    EXPECT_EQ(a->view()->window(), window);
    j = take();
    EXPECT_NE(std::find(j.begin(), j.end(), "A.load"), j.end());
}

TEST_F(ViewControllerTest, TouchesOnTheViewReachTheController) {
    auto a = Recorder::make("A", journal);
    window->setRootViewController(a);
    window->makeKeyAndVisible();
    take();
    // The point is inside the root view with no subview over it, so the hit is the controller's
    // view, and touches on it reach the controller through the responder chain.
    auto hit = window->hitTest(Point{100, 300});
    ASSERT_EQ(hit, a->view());
    hit->touchesBegan({Point{100, 300}});
    EXPECT_EQ(take(), (Journal{"A.touches"}));
}

TEST_F(ViewControllerTest, ChildControllersKnowTheirParent) {
    auto parent = Recorder::make("P", journal);
    auto child = Recorder::make("K", journal);
    parent->addChildViewController(child);
    EXPECT_EQ(child->parentViewController(), parent);
    EXPECT_EQ(parent->childViewControllers().size(), 1u);
    parent->view()->addSubview(child->view());
    window->setRootViewController(parent);
    take();
    window->makeKeyAndVisible();
    // The child's view was added to the parent's view beforehand, so appearing reaches both: both
    // will-callbacks, parent first, then both did-callbacks.
    EXPECT_EQ(take(), (Journal{"P.willAppear", "K.willAppear", "P.didAppear", "K.didAppear"}));
    child->removeFromParentViewController();
    EXPECT_EQ(child->parentViewController(), nullptr);
    EXPECT_TRUE(parent->childViewControllers().empty());
}

}  // namespace
