/*
 * Covers the order management screen: a tab bar over a pager whose pages are cells of the screen's
 * table, one per tab. Each page loads its orders from a stubbed list route in windows of twenty.
 * serveLists answers any window from a fixed count of numbered orders. The helpers find a page
 * cell, read a row's state label, or fetch the last list request the server saw. The tests cover
 * tab choice, paging through load-more and pull-to-refresh, the date filter and its wheel, error
 * answers, expired login, stale answers to a reused page, and row and button layout.
 */
#include "orders/BRUDatePickerView.h"
#include "platform/base/Str.h"
#include "orders/DetailOrderViewController.h"
#include "orders/oFormTableViewCell.h"
#include "orders/oFromTableViewController.h"
#include "shell/MainViewController.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SlidingTabBar.h"
#include "platform/ui/Surface.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextEngine.h"
#include "tests/orders/OrdersFixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>
#include <mutex>

namespace {

constexpr const char* kAll = "/api/KXOrder";
constexpr const char* kByState = "/api/KXOrderstateo";

class OrderManagementTest : public OrdersFixture {
protected:
    // Serves `total` orders per list (all states: the tab's), numbered from 1, by window.
    void serveLists(int total, double delayForAll = 0) {
        // Builds one page from the request's window: startIndex and endIndex are inclusive and
        // clipped to total, and each id is state × 1000 + index. With total 45, window 41–60 for
        // state 1 gives ids 1041 to 1045. A window lying wholly past total is answered with
        // noData().
        auto handler = [total](const StubServer::Request& r) {
            int start = std::stoi(r.field("startIndex").value_or("1"));
            int end = std::stoi(r.field("endIndex").value_or("0"));
            // The all-orders route sends no orderstate, so its rows default to state 1 with ids
            // from 1001; that is why the first tab shows SN1001.
            int state = std::stoi(r.field("orderstate").value_or("1"));
            std::vector<Order> rows;
            for (int i = start; i <= std::min(end, total); ++i)
                rows.push_back(Order{.oid = std::to_string(state * 1000 + i), .state = state});
            return StubServer::Reply::json(rows.empty() ? noData() : orders(rows));
        };
        server().on("POST", kByState, handler);
        // The all-orders route reuses the same handler but delays its answer by delayForAll
        // seconds.
        server().on("POST", kAll, [handler, delayForAll](const StubServer::Request& r) {
            return handler(r).after(delayForAll);
        });
    }

    std::shared_ptr<oFromTableViewController> showOrders() {
        home = ui::ViewController::create();
        showInNavigation(home);
        screen = oFromTableViewController::create();
        rootNavigation()->pushViewController(screen, false);
        settle();
        return screen;
    }

    // Lets the page's delayed start run and its answer arrive.
    void settle() {
        // The page starts loading only after oFormTableViewCell::kBeginDelay; waiting that long
        // and then idling lets the request go out and its answer be applied.
        wait(oFormTableViewCell::kBeginDelay);
        idle();
    }

    void selectTab(int index) {
        // Taps the tab's label as a user would, then settles the reconfigured page.
        ASSERT_TRUE(Succeeded(tapView(screen->slideBar()->itemLabel(index))));
        settle();
    }

    // The state shown at the right of an order's line: the one label there besides the cell's
    // own two (the tab bar shows every state name too).
    std::string stateOfRow(int tab, int section) const {
        // One section per order with one row each. A row with no cell reads as "<no row>".
        auto cell = page(tab)->tableView()->cellForRowAtIndexPath({section, 0});
        if (!cell) return "<no row>";
        for (auto& v : cell->contentView()->subviews()) {
            auto label = std::dynamic_pointer_cast<ui::Label>(v);
            if (label && label != cell->textLabel() && label != cell->detailTextLabel()) return label->text();
        }
        return "<no state label>";
    }

    std::shared_ptr<oFormTableViewCell> page(int index) const {
        // The pager is the screen's table, with the tabs as rows of section 0. Only a page on
        // screen has a cell, and the same cell object may be configured again for another tab.
        return std::dynamic_pointer_cast<oFormTableViewCell>(screen->tableView()->cellForRowAtIndexPath({0, index}));
    }

    // Waits (real time) until the server has seen `count` list requests.
    bool listRequestsReach(size_t count) {
        // Polls up to 500 times at 10 ms, about five seconds of real time, without turning the
        // main loop, so it can wait while answers must not yet be delivered.
        for (int i = 0; i < 500; ++i) {
            if (server().requestsTo(kAll).size() + server().requestsTo(kByState).size() >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    StubServer::Request lastList() {
        // Walks the recorded requests newest first; an empty Request means no list call was made.
        auto requests = server().requests();
        for (auto it = requests.rbegin(); it != requests.rend(); ++it)
            if (it->path == kAll || it->path == kByState) return *it;
        return {};
    }

    std::vector<std::string> sortedNames(const StubServer::Request& r) const {
        // Sorted so the check does not depend on the order in which the fields were sent.
        auto names = r.formNames();
        std::sort(names.begin(), names.end());
        return names;
    }

    // One wheel row: a drag by n rows moves the wheel n days. dragLine builds the automation
    // command from start point, end point and duration.
    static constexpr double kRow = ui::DatePicker::kRowHeight;
    static std::string dragLine(double x1, double y1, double x2, double y2, double seconds = 0.3) {
        return "drag " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
               std::to_string(y2) + " " + std::to_string(seconds);
    }
    static std::string dayBefore(double date, int days) {
        // Counts a day as 86400 seconds back from date and formats it in local time as
        // year-month-day, the form the picker shows and besttime carries.
        return ui::DatePicker::formatLocal(date - days * 86400.0, "%Y-%m-%d");
    }

    std::shared_ptr<ui::ViewController> home;
    std::shared_ptr<oFromTableViewController> screen;
};

TEST_F(OrderManagementTest, EachTabAsksForItsOwnOrdersInWindowsOfTwenty) {
    serveLists(5);
    showOrders();
    EXPECT_TRUE(isVisible("订单管理"));
    // Six tabs: tab 0 asks the all-orders route, and tabs 1 to 5 ask the by-state route with
    // orderstate equal to the tab index. Every first window is 1 to 20, and besttime is empty
    // while no day is picked.
    for (int tab = 0; tab < 6; ++tab) {
        SCOPED_TRACE(tab);
        if (tab > 0) selectTab(tab);
        EXPECT_EQ(screen->slideBar()->selectedIndex(), tab);
        auto r = lastList();
        EXPECT_EQ(r.path, tab == 0 ? kAll : kByState);
        std::vector<std::string> names = {"besttime", "endIndex", "startIndex", "token"};
        // Inserting at position 2 keeps the list sorted: besttime, endIndex, orderstate,
        // startIndex, token.
        if (tab > 0) names.insert(names.begin() + 2, "orderstate");
        EXPECT_EQ(sortedNames(r), names);
        EXPECT_EQ(field(r, "startIndex"), "1");
        EXPECT_EQ(field(r, "endIndex"), "20");
        EXPECT_EQ(field(r, "token"), "tok-42");
        EXPECT_EQ(field(r, "besttime"), "");
        if (tab > 0) {
            EXPECT_EQ(field(r, "orderstate"), std::to_string(tab));
        }
        ASSERT_TRUE(page(tab));
        EXPECT_EQ(page(tab)->rowArray().size(), 5u);
    }
    // The selected tab again does nothing.
    size_t before = server().requestCount();
    // Tab 5 is already selected, so tapping it sends no request.
    ASSERT_TRUE(Succeeded(tapView(screen->slideBar()->itemLabel(5))));
    settle();
    EXPECT_EQ(server().requestCount(), before);
}

TEST_F(OrderManagementTest, SwipingThePagerMovesTheBar) {
    serveLists(3);
    showOrders();
    // A left swipe on the pager selects tab 1, whose first row is order 1001.
    ASSERT_TRUE(Succeeded(swipe("left")));
    settle();
    EXPECT_EQ(screen->slideBar()->selectedIndex(), 1);
    EXPECT_EQ(field(lastList(), "orderstate"), "1");
    EXPECT_TRUE(isVisible("订单号: SN1001"));
}

TEST_F(OrderManagementTest, LoadMoreRefreshAndTheEndOfTheOrders) {
    serveLists(45);
    showOrders();
    auto p = page(0);
    ASSERT_TRUE(p);
    struct Step {
        const char* action;
        const char* start;
        const char* end;
        size_t rows;
        bool noMore;
    } steps[] = {
        {"load more", "21", "40", 40, false}, {"load more", "41", "60", 45, false},
        {"load more", "61", "80", 45, true},  {"refresh", "1", "20", 20, false},
        {"load more", "21", "40", 40, false},
    };
    // With 45 orders: 21–40 brings the rows to 40, and 41–60 adds the last 5 for 45. Then 61–80
    // gets noData and the footer turns to no more data. A refresh starts over at 1–20 with 20 rows
    // and resets the footer, so the next load-more asks for 21–40 again.
    for (auto& s : steps) {
        SCOPED_TRACE(std::string(s.action) + " " + s.start);
        bool refresh = std::string(s.action) == "refresh";
        // Pull-to-refresh needs the list at its top, so the offset is reset first.
        if (refresh) p->tableView()->setContentOffset({0, 0});
        ASSERT_TRUE(Succeeded(refresh ? pull() : scrollEnd()));
        ASSERT_TRUE(Succeeded(idle()));
        auto r = lastList();
        EXPECT_EQ(field(r, "startIndex"), s.start);
        EXPECT_EQ(field(r, "endIndex"), s.end);
        EXPECT_EQ(p->rowArray().size(), s.rows);
        EXPECT_EQ(p->list().footer()->state() == ui::RefreshState::noMoreData, s.noMore);
    }
}

TEST_F(OrderManagementTest, APickedDayHoldsForOneAnswerOfOnePage) {
    serveLists(25);
    showOrders();
    selectTab(3);
    // Opens the date view from the right bar button. Confirming sends the wheel's day as besttime
    // along with the current tab's state, and removes the date view.
    screen->RightBarButton();
    ASSERT_TRUE(screen->pikerView());
    std::string day = screen->pikerView()->datePickerView()->dateText();
    ASSERT_TRUE(Succeeded(tap("确定")));
    settle();
    EXPECT_EQ(field(lastList(), "orderstate"), "3");
    EXPECT_EQ(field(lastList(), "besttime"), day);
    EXPECT_EQ(screen->pikerView()->superview(), nullptr);

    // The day applies to that one answer only: both the next load-more and the next tab send an
    // empty besttime.
    ASSERT_TRUE(Succeeded(scrollEnd()));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(field(lastList(), "startIndex"), "21");
    EXPECT_EQ(field(lastList(), "besttime"), "");
    selectTab(4);
    EXPECT_EQ(field(lastList(), "besttime"), "");

    // A cancelled date view leaves the day pending: the next page takes the last one picked
    // only if no page was configured since; here one was, so it is empty.
    screen->RightBarButton();
    ASSERT_TRUE(Succeeded(tap("取消")));
    // Cancelling leaves isSetDate true; configuring tab 1 clears it before that request goes out.
    EXPECT_TRUE(screen->isSetDate());
    selectTab(1);
    EXPECT_FALSE(screen->isSetDate());
    EXPECT_EQ(field(lastList(), "besttime"), "");
}

TEST_F(OrderManagementTest, ADayTurnedBackOnTheWheelFiltersThePageOnScreen) {
    serveLists(3);
    showOrders();
    selectTab(2);
    ASSERT_TRUE(Succeeded(tap("item:grid")));
    auto picker = screen->pikerView()->datePickerView();
    // The wheel opens on the latest allowed day, and every expected date is counted back from it.
    double opened = picker->date();
    // The picker's bounds in window coordinates, where the automation's drags and taps are given.
    auto wheel = picker->convertRectTo(picker->bounds(), nullptr);
    // The finger down two rows brings the day before yesterday to the band.
    ASSERT_TRUE(Succeeded(run(dragLine(wheel.midX(), wheel.midY(), wheel.midX(), wheel.midY() + 2 * kRow))));
    // A drag down by two rows lands two days back.
    EXPECT_EQ(picker->dateText(), dayBefore(opened, 2));
    ASSERT_TRUE(Succeeded(tap("确定")));
    settle();
    auto r = lastList();
    EXPECT_EQ(field(r, "orderstate"), "2");
    EXPECT_EQ(field(r, "besttime"), dayBefore(opened, 2));
    // besttime has a four-digit year, a two-digit month and a two-digit day.
    EXPECT_TRUE(base::Str::matches(field(r, "besttime"), "\\d{4}-\\d{2}-\\d{2}")) << field(r, "besttime");
}

TEST_F(OrderManagementTest, TheWheelSettlesOnAllowedDaysOnly) {
    serveLists(3);
    showOrders();
    ASSERT_TRUE(Succeeded(tap("item:grid")));
    auto picker = screen->pikerView()->datePickerView();
    double opened = picker->date();
    int changes = 0;
    // Counts valueChanged events, so the last part can tell when the value is published.
    picker->addAction([&changes](ui::Control&) { ++changes; }, ui::ControlEvent::valueChanged);
    auto wheel = picker->convertRectTo(picker->bounds(), nullptr);
    const double x = wheel.midX(), mid = wheel.midY();
    auto list = page(0)->tableView();
    // The order list beneath is recorded to show that gestures on the wheel do not scroll it.
    const auto listOffset = list->contentOffset();

    struct Step {
        const char* name;
        std::string command;
        int daysBack;
    } steps[] = {
        {"a drag past the latest day springs back", dragLine(x, mid, x, mid - 3 * kRow), 0},
        {"a tap on a greyed later day", "tap " + std::to_string(x) + " " + std::to_string(mid + kRow), 0},
        {"a tap on the row above the band", "tap " + std::to_string(x) + " " + std::to_string(mid - kRow), 1},
        {"a slow drag back three rows", dragLine(x, mid, x, mid + 3 * kRow, 1.5), 4},
        {"a swipe up into later days springs back", "swipe up", 0},
    };
    // Each step starts where the last one ended. A drag toward later days, and a tap on a greyed
    // later day, both stay on the opened day. A tap on the row above the band goes back one day,
    // and a slow three-row drag from there reaches four days back. A swipe up returns to the
    // opened day, and after every step the wheel rests with zero offset.
    for (auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(Succeeded(run(step.command)));
        EXPECT_EQ(picker->dateText(), dayBefore(opened, step.daysBack));
        EXPECT_EQ(picker->wheelOffset(), 0);
    }
    // A flick keeps turning after the finger has gone, and the list under the cover stays.
    ASSERT_TRUE(Succeeded(swipe("down")));
    // A flick keeps turning after release and ends more than 1.5 days back; the list's offset is
    // unchanged.
    EXPECT_LT(picker->date(), opened - 1.5 * 86400);
    EXPECT_EQ(list->contentOffset(), listOffset);

    // The value changes once the wheel has settled, not while it turns.
    changes = 0;
    const std::string before = picker->dateText();
    const double was = picker->date();
    // turnBy(-2) animates two days back. At 0.1 s the wheel is still turning, the text is
    // unchanged, and no event has fired.
    picker->turnBy(-2);
    ASSERT_TRUE(Succeeded(wait(0.1)));
    EXPECT_TRUE(picker->isTurning());
    EXPECT_EQ(picker->dateText(), before);
    EXPECT_EQ(changes, 0);
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_FALSE(picker->isTurning());
    EXPECT_EQ(picker->dateText(), dayBefore(was, 2));
    // Once settled there is exactly one valueChanged event, and the day is two days earlier.
    EXPECT_EQ(changes, 1);
}

TEST_F(OrderManagementTest, DatePanelPaddingGrowsWithTheScreen) {
    struct Case {
        ui::Size size;
        double padding;
    } cases[] = {{{320, 480}, 15}, {{375, 667}, 35}, {{414, 736}, 55}};
    // The panel's inset on each side is 15, 35 and 55 points for widths 320, 375 and 414. The view
    // is made 20 points taller than the screen.
    for (auto& c : cases) {
        SCOPED_TRACE(c.size.width);
        ui::Screen::main().setSize(c.size);
        auto view = BRUDatePickerView::instanceDatePickerView();
        view->setFrame(ui::Rect(0, 0, c.size.width, c.size.height + 20));
        view->layoutIfNeeded();
        auto panel = view->backgVIew()->frame();
        EXPECT_EQ(panel.x(), c.padding);
        EXPECT_EQ(c.size.width - panel.maxX(), c.padding);
        // The wheel and the buttons lie inside the panel.
        EXPECT_EQ(view->datePickerView()->frame().width(), panel.width());
        EXPECT_LE(view->sureBtn()->frame().maxX(), panel.width());
    }
    // Restores the default screen size so later tests lay out as usual.
    ui::Screen::main().setSize({375, 667});
}

TEST_F(OrderManagementTest, EndOfDataOnAFreshPageAndOnAReusedOne) {
    // Tab 0 has rows; every state tab answers no data.
    serveLists(0);
    // After serveLists(0), the all-orders route is replaced by a two-order answer, so only tab 0
    // has rows.
    server().on("POST", kAll, StubServer::Reply::json(orders({Order{}, Order{.oid = "502"}})));
    showOrders();
    auto reused = page(0);
    ASSERT_TRUE(reused);
    EXPECT_EQ(reused->rowArray().size(), 2u);
    EXPECT_TRUE(reused->imgView()->isHidden());

    selectTab(3);
    ASSERT_EQ(page(3), reused);  // the same page cell, configured again
    EXPECT_TRUE(reused->rowArray().empty());
    EXPECT_FALSE(reused->imgView()->isHidden());
    // It ended with two rows: this first error only records the empty list.
    EXPECT_NE(reused->list().footer()->state(), ui::RefreshState::noMoreData);
    // The second no-data answer on this page does set no more data in the footer.
    ASSERT_TRUE(Succeeded(pull()));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(reused->list().footer()->state(), ui::RefreshState::noMoreData);
}

TEST_F(OrderManagementTest, AnEmptyFirstAnswerShowsTheImageWithoutEndingTheList) {
    // A success envelope with an empty msg array shows the empty image but leaves the footer able
    // to load more.
    server().on("POST", kAll, StubServer::Reply::json(good({{"msg", base::Json::array()}})));
    showOrders();
    auto p = page(0);
    EXPECT_FALSE(p->imgView()->isHidden());
    EXPECT_NE(p->list().footer()->state(), ui::RefreshState::noMoreData);
}

TEST_F(OrderManagementTest, ErrorsKeepTheRowsAndAnExpiredLoginAsksToSignIn) {
    server().on("POST", kAll, StubServer::Reply::json(orders({Order{}})));
    showOrders();
    auto p = page(0);
    // A failed envelope shows its own message and keeps the rows. A 502 shows the generic
    // transport message, still keeps the rows, and returns the header to idle.
    server().on("POST", kAll, StubServer::Reply::json(failed("服务器开小差了")));
    ASSERT_TRUE(Succeeded(pull()));
    EXPECT_TRUE(Succeeded(expect("服务器开小差了")));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(p->rowArray().size(), 1u);

    server().on("POST", kAll, StubServer::Reply::text("down", 502));
    ASSERT_TRUE(Succeeded(pull()));
    EXPECT_TRUE(Succeeded(expect("程序开了个小差,请稍后再试")));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(p->rowArray().size(), 1u);
    EXPECT_EQ(p->list().header()->state(), ui::RefreshState::idle);

    server().on("POST", kAll, StubServer::Reply::json(expired()));
    ASSERT_TRUE(Succeeded(pull()));
    ASSERT_TRUE(Succeeded(expect("登录")));
    // While the expired-login alert is up, the screen's view keeps its top at 0 and is 74 points
    // shorter.
    EXPECT_EQ(screen->view()->frame().y(), 0);
    EXPECT_EQ(screen->view()->frame().height(), ui::Screen::main().size().height - 74);
    // Choosing to sign in puts the login controller on top.
    ASSERT_TRUE(Succeeded(tap("登录")));
    ASSERT_TRUE(Succeeded(idle()));
    auto top = window()->topViewController();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->className(), "LoginViewController");
}

TEST_F(OrderManagementTest, TheExpiredLoginAlertDimsTheBandTheViewGaveUpAndThenItsRowsTakeTouchesAgain) {
    serveLists(10);
    showOrders();
    // The band's brightness (the sum of the channels across its middle line), one pixel a point.
    auto band = [&] {
        auto size = ui::Screen::main().size();
        auto surface = ui::Renderer::render(*window(), 1);
        int sum = 0;
        for (int x = 0; x < int(size.width); ++x) {
            uint32_t p = surface->pixelAt(x, int(size.height - 37));
            sum += int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF);
        }
        return sum;
    };
    const int before = band();
    server().on("POST", kAll, StubServer::Reply::json(expired()));
    ASSERT_TRUE(Succeeded(pull()));
    ASSERT_TRUE(Succeeded(expect("登录")));
    // The alert must bring the band below 70 % of its earlier brightness.
    EXPECT_LT(band(), before * 0.7) << "dimmed as the rest of the screen";
    ASSERT_TRUE(Succeeded(tap("取消")));
    ASSERT_TRUE(Succeeded(idle()));
    // Within the 74 points the alert took from the bottom of the screen's view.
    auto size = ui::Screen::main().size();
    server().on("POST", "/api/OrderId", StubServer::Reply::json(orders({Order{}})));
    // A tap 30 points above the bottom must hit a row again and open its detail; the detail route
    // is served so that screen can load.
    ASSERT_TRUE(Succeeded(tapAt(size.width / 2, size.height - 30)));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_TRUE(std::dynamic_pointer_cast<DetailOrderViewController>(topScreen()));
}

TEST_F(OrderManagementTest, ALateAnswerOfAnEarlierConfigurationIsDropped) {
    serveLists(3, 0.5);  // the "全部" answers come late
    home = ui::ViewController::create();
    showInNavigation(home);
    screen = oFromTableViewController::create();
    rootNavigation()->pushViewController(screen, false);
    wait(0.1);  // before the page's own start: starting it here leaves the answer out
    // Starting the page by hand at 0.1 s sends the all-orders request early, and waitForRequests
    // makes sure it is out before the tab changes.
    page(0)->begin();
    ASSERT_TRUE(server().waitForRequests(1, 5));
    // The same page cell, now for state 2, while the first answer is out (a tap through the
    // automation would wait for that answer first).
    screen->slideBar()->tapItem(2);
    // Settling applies state 2's answer. The late all-orders answer then arrives for a
    // configuration that is gone, and is dropped with a 过期的回答 log line.
    settle();
    auto p = page(2);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->rowArray().size(), 3u);
    // Every row belongs to state 2, so none of the late state-1 rows got in.
    for (auto& row : p->rowArray()) EXPECT_EQ(row.order.O_orderState, 2);
    EXPECT_TRUE(log().contains("过期的回答"));

}

// Holds the list answers of chosen windows until the test lets them go (real time, on the
// server's threads; never longer than a few seconds).
class HeldWindows {
public:
    // Marks a window's start index as held; a list request with that start then blocks in waitFor
    // until the index is released.
    void hold(int startIndex) {
        std::lock_guard guard(mutex_);
        held_.push_back(startIndex);
    }
    void release(int startIndex) {
        std::lock_guard guard(mutex_);
        // Removes every hold on that index and wakes all waiting server threads, each of which
        // rechecks its own index.
        held_.erase(std::remove(held_.begin(), held_.end(), startIndex), held_.end());
        changed_.notify_all();
    }
    // Blocks the calling server thread while startIndex is held, but for at most five seconds, so
    // a forgotten release only delays the answer.
    void waitFor(int startIndex) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(5), [&] {
            return std::find(held_.begin(), held_.end(), startIndex) == held_.end();
        });
    }

private:
    // The mutex guards held_, and changed_ is signalled on each release.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> held_;
};

// A pull-to-refresh while a load-more is out: the rows read 1 to 20 whichever answer comes first.
TEST_F(OrderManagementTest, ARefreshSupersedesAnOutstandingLoadMore) {
    for (bool loadMoreFirst : {true, false}) {
        SCOPED_TRACE(loadMoreFirst ? "the load-more answers first" : "the refresh answers first");
        HeldWindows held;
        // Each answer is twenty rows whose ids run from the window's start index, and it is held
        // for as long as that index is held.
        server().on("POST", kAll, [&held](const StubServer::Request& r) {
            int start = std::stoi(r.field("startIndex").value_or("1"));
            held.waitFor(start);
            std::vector<Order> rows;
            for (int i = start; i < start + 20; ++i) rows.push_back(Order{.oid = std::to_string(i)});
            return StubServer::Reply::json(orders(rows));
        });
        showOrders();
        auto p = page(0);
        ASSERT_TRUE(p);
        ASSERT_EQ(p->rowArray().size(), 20u);
        size_t before = server().requestsTo(kAll).size();
        ASSERT_EQ(server().requestsTo(kByState).size(), 0u);

        // Started by the controls themselves: a command would wait for the held answer.
        held.hold(21);
        // Holding 21 keeps the load-more out. When the load-more should answer first, window 1 is
        // held too, so both requests are out together.
        if (loadMoreFirst) held.hold(1);
        p->list().footer()->beginRefreshing();
        ASSERT_TRUE(listRequestsReach(before + 1));
        // Starting the header refresh ends the footer's load-more on the page at once.
        p->list().header()->beginRefreshing();
        EXPECT_FALSE(p->list().footer()->isRefreshing()) << "header and footer at once";
        if (loadMoreFirst) {
            ASSERT_TRUE(listRequestsReach(before + 2));
            // Release order decides which answer comes first. Here 21–40 lands first and is
            // dropped as stale, then 1–20 is applied.
            held.release(21);
            base::RunLoop::main().runUntil([&] { return log().contains("过期的回答"); }, 5);
            held.release(1);
        } else {
            // In the other order, the refresh answers and ends the header's refreshing; only then
            // is 21–40 released, so it arrives stale.
            base::RunLoop::main().runUntil([&] { return !p->list().header()->isRefreshing(); }, 5);
            held.release(21);
        }
        ASSERT_TRUE(Succeeded(idle()));
        // Either way there are exactly two more requests, the load-more and the refresh, with no
        // retry.
        EXPECT_EQ(server().requestsTo(kAll).size(), before + 2);
        std::vector<std::string> shown;
        for (const auto& row : p->rowArray()) shown.push_back(row.order.O_oid.value_or("?"));
        std::vector<std::string> expected;
        for (int i = 1; i <= 20; ++i) expected.push_back(std::to_string(i));
        EXPECT_EQ(shown, expected);
        EXPECT_TRUE(log().contains("订单列表: 过期的回答, 丢弃"));

        // The next load-more follows the refreshed rows.
        ASSERT_TRUE(Succeeded(scrollEnd()));
        ASSERT_TRUE(Succeeded(idle()));
        // The page counts from its 20 refreshed rows, so the next window starts at 21 and brings
        // the rows to 40.
        EXPECT_EQ(field(lastList(), "startIndex"), "21");
        EXPECT_EQ(p->rowArray().size(), 40u);
        // Goes back and clears the log, so the second pass starts with a new screen and an empty
        // log.
        ASSERT_TRUE(Succeeded(back()));
        log().clear();
    }
}

TEST_F(OrderManagementTest, RowsShowStatesAmountsAndTotals) {
    server().on("POST", kAll, StubServer::Reply::json(orders({
                                  Order{.oid = "1", .state = 2, .price = 120, .count = 3, .coupon = 20},
                              })));
    showOrders();
    // Worked total: 120 × 3 − 20 = 340.
    for (auto& text : {"订单号: SN1", "下单时间: 2026-12-01 10:00:00", "¥120", "X 3", "优惠券: -¥20", "合计: ¥340"})
        EXPECT_TRUE(isVisible(text)) << text;
    // State 2 labels the row 待到店.
    EXPECT_EQ(stateOfRow(0, 0), "待到店");

    struct Case {
        Order order;
        std::string total;
    } cases[] = {
        {Order{.price = 99, .count = 1, .coupon = 0}, "合计: ¥99"},
        {Order{.price = 10, .count = 1, .coupon = 30}, "合计: ¥-20"},
        {Order{.price = 2000000000, .count = 2, .coupon = 0}, "合计: ¥4000000000"},
    };
    // Further totals: 99 × 1 − 0 = 99, and 10 × 1 − 30 = −20, shown with its sign. Also 2000000000
    // × 2 = 4000000000, above 2^31 − 1, is shown whole.
    for (auto& c : cases) {
        SCOPED_TRACE(c.total);
        server().on("POST", kAll, StubServer::Reply::json(orders({c.order})));
        ASSERT_TRUE(Succeeded(pull()));
        ASSERT_TRUE(Succeeded(idle()));
        EXPECT_TRUE(isVisible(c.total));
    }
    // A state outside 1 to 5 shows no name.
    server().on("POST", kAll, StubServer::Reply::json(orders({Order{.state = 7}, Order{.oid = "9", .state = 0}})));
    ASSERT_TRUE(Succeeded(pull()));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_TRUE(isVisible("订单号: SN9"));
    // States 7 and 0 both leave the row's state label empty.
    EXPECT_EQ(stateOfRow(0, 0), "");
    EXPECT_EQ(stateOfRow(0, 1), "");
    for (auto& name : {"待接单", "待到店", "体验中", "已成交", "已取消"}) {
        // Only the tab bar shows the names.
        int shown = 0;
        // texts() lists every shown text, and each state name must appear in it exactly once.
        for (auto& t : texts()) shown += t == name;
        EXPECT_EQ(shown, 1) << name;
    }
}

TEST_F(OrderManagementTest, AVeryLongGoodsNameIsShownCutInTheRowAndTheDetail) {
    std::string name;
    // Fifty thousand repetitions of two characters make a 100000-character name.
    for (int i = 0; i < 50000; ++i) name += "电池";
    server().on("POST", kAll, StubServer::Reply::json(orders({Order{.name = name}})));
    server().on("POST", "/api/OrderId", StubServer::Reply::json(orders({Order{.name = name}})));
    showOrders();
    auto shownName = [this] {
        // rfind with position 0 can only match at the start, so it serves as a prefix test.
        for (auto& t : texts())
            if (t.rfind("电池电池", 0) == 0) return t;
        return std::string("<not shown>");
    };
    const std::string row = shownName();
    // The row shows the name cut to kMaxLaidOutCharacters UTF-16 units, the last being the
    // ellipsis. The detail then shows the very same text.
    EXPECT_EQ(base::Str::utf16Length(row), ui::TextEngine::kMaxLaidOutCharacters);
    EXPECT_TRUE(base::Str::endsWith(row, "…"));
    ASSERT_TRUE(Succeeded(tap("订单号: SN501")));
    ASSERT_TRUE(Succeeded(idle()));
    ASSERT_TRUE(std::dynamic_pointer_cast<DetailOrderViewController>(topScreen()));
    EXPECT_EQ(shownName(), row);
}

TEST_F(OrderManagementTest, AcceptingAnOpenedOrderRefreshesThePageOnReturn) {
    // The list, detail and update routes share one state, so an accept seen by the update route
    // shows in both the reloaded detail and the reloaded list.
    std::atomic<int> state{1};
    server().on("POST", kAll, [&state](const StubServer::Request&) {
        return StubServer::Reply::json(orders({Order{.state = state}}));
    });
    server().on("POST", "/api/OrderId", [&state](const StubServer::Request&) {
        return StubServer::Reply::json(orders({Order{.state = state}}));
    });
    server().on("POST", "/api/UpdateOrder", [&state](const StubServer::Request&) {
        state = 2;
        return StubServer::Reply::json(good({{"msg", "接单成功"}}));
    });
    showOrders();
    ASSERT_TRUE(Succeeded(tap("订单号: SN501")));
    ASSERT_TRUE(Succeeded(idle()));
    auto detail = std::dynamic_pointer_cast<DetailOrderViewController>(topScreen());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->oId().value_or(""), "501");
    // Accepts through the alert delegate with button index 1.
    detail->alertView(*ui::AlertView::create("", "", {}, ""), 1);
    ASSERT_TRUE(Succeeded(idle()));
    size_t before = server().requestsTo(kAll).size();
    ASSERT_TRUE(Succeeded(back()));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(topScreen(), screen);
    // Back makes the list page reload once from window 1, and the row now reads 待到店.
    EXPECT_EQ(server().requestsTo(kAll).size(), before + 1);
    EXPECT_EQ(field(lastList(), "startIndex"), "1");
    EXPECT_EQ(stateOfRow(0, 0), "待到店");
}

TEST_F(OrderManagementTest, TheTopButtonShowsPastOneScreenAndGoesBack) {
    serveLists(40);
    showOrders();
    auto p = page(0);
    // Hidden while the list is near its top.
    EXPECT_TRUE(p->topBtn()->isHidden());
    ASSERT_TRUE(Succeeded(scrollEnd()));
    ASSERT_TRUE(Succeeded(idle()));
    // An offset 50 points past one screen height brings the button out.
    p->tableView()->setContentOffset({0, ui::Screen::main().size().height + 50});
    EXPECT_FALSE(p->topBtn()->isHidden());
    // On screen at the lower right of the page.
    auto r = p->topBtn()->convertRectTo(p->topBtn()->bounds(), nullptr);

    auto size = ui::Screen::main().size();
    // Its lower right corner sits 20 points from the screen's right edge and 80 from its bottom,
    // within a point.
    EXPECT_NEAR(r.maxX(), size.width - 20, 1);
    EXPECT_NEAR(r.maxY(), size.height - 80, 1);
    ASSERT_TRUE(Succeeded(tapView(p->topBtn())));
    ASSERT_TRUE(Succeeded(wait(1)));
    // After a second the list is back at its first row, and the button is hidden again.
    EXPECT_EQ(p->tableView()->contentOffset().y, p->tableView()->rectForRow({0, 0}).y());
    EXPECT_TRUE(p->topBtn()->isHidden());
}

}  // namespace

namespace {

TEST_F(OrderManagementTest, HomeGridEntryZeroOpensOrderManagement) {
    // Two orders are served; the first tab's first row is order 1001 because the all-orders
    // request carries no orderstate.
    serveLists(2);
    auto main = MainViewController::create();
    showInNavigation(main);
    idle();
    // The home grid entry opens the order management screen over the main screen, and back returns
    // to it.
    ASSERT_TRUE(Succeeded(tap("订单管理")));
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<oFromTableViewController>(topScreen()));
    EXPECT_TRUE(isVisible("订单号: SN1001"));
    ASSERT_TRUE(Succeeded(back()));
    EXPECT_EQ(topScreen(), main);
}

}  // namespace
