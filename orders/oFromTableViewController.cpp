/*
 * Builds the order screen. create() sets the layout flags, and viewDidLoad builds a SidewaysPager
 * whose tab bar sits at kBarTop and whose pages fill the rest of the view. viewWillAppear
 * reinstalls the navigation bar on every appearance. The bar's right button sets setDate_ and
 * opens a BRUDatePickerView that has this controller as its weak delegate. getSelectDate stores
 * the picked day in date_ and reloads the pager's list, and configurePage then gives date_ to the
 * first page it configures and clears it for every later page.
 */
#include "orders/oFromTableViewController.h"

#include "app/MemoryWarning.h"
#include "app/SidewaysPager.h"
#include "app/StandardNavigationBar.h"
#include "orders/BRUDatePickerView.h"
#include "orders/oFormTableViewCell.h"
#include "platform/base/Clock.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Application.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SlidingTabBar.h"
#include "platform/ui/TableView.h"

namespace {

// Top edge of the tab bar, in view coordinates that count from the screen's top (see create()).
constexpr double kBarTop = 64;

}  // namespace

std::shared_ptr<oFromTableViewController> oFromTableViewController::create() {
    auto screen = std::make_shared<oFromTableViewController>();
    // Laid out under the bar, like the phone's default: the frames count from the screen's top.
    screen->setEdgesForExtendedLayout(ui::rectEdgeAll);
    // With this off, the controller adds no scroll insets of its own, so the frames set in
    // setupPager are the only offsets.
    screen->setAutomaticallyAdjustsScrollViewInsets(false);
    return screen;
}

const std::vector<std::string>& oFromTableViewController::tabTitles() {
    // These are passed to the pager as its tab titles in setupPager.
    static const std::vector<std::string> titles{"全部", "待接单", "待到店", "体验中", "已成交", "已取消"};
    return titles;
}

// --- set-up

void oFromTableViewController::viewDidLoad() {
    PopAndPushViewController::viewDidLoad();
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::lightContent);
    // The pager is built only here; viewWillAppear touches only the navigation bar, so a new
    // appearance does not rebuild the pager or reset its selection.
    setupPager();
}

void oFromTableViewController::viewWillAppear(bool animated) {
    PopAndPushViewController::viewWillAppear(animated);
    // Unhides the navigation bar on every appearance; this is skipped when there is no navigation
    // controller.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, animated);
    // The bar is reinstalled on every appearance, after it has been unhidden.
    setUpNav();
    // Set again on every appearance, matching create().
    setAutomaticallyAdjustsScrollViewInsets(false);
}

void oFromTableViewController::setUpNav() {
    // Shared pointer to this controller; both button actions are bound through it.
    auto self = sharedAs<oFromTableViewController>();
    StandardNavigationBar::Options options;
    options.rightImage = "grid";
    options.rightAction = base::WeakCallback::bind(self, &oFromTableViewController::RightBarButton);
    StandardNavigationBar::install(*this, kTitle,
                                   base::WeakCallback::bind(self, &oFromTableViewController::leftBarButtonPop), options);
}

void oFromTableViewController::setupPager() {
    auto v = view();
    // The bar spans the full screen width at kBarTop and uses the sliding bar's default height.
    const ui::Rect barFrame(0, kBarTop, ui::Screen::main().size().width, ui::SlidingTabBar::kDefaultHeight);
    SidewaysPager::Pages pages;
    pages.identifier = kPageIdentifier;
    // Each page is a new oFormTableViewCell made under kPageIdentifier; configurePage fills it in.
    pages.make = [] { return oFormTableViewCell::create(); };
    pages.configure = base::WeakCallback::bind(sharedAs<oFromTableViewController>(),
                                               &oFromTableViewController::configurePage);
    pager_ = SidewaysPager::create(v, tabTitles(), std::move(pages), &barFrame);
    // Starts on the first tab without animation, before the pages are placed.
    pager_->select(0, false);
    // Pages start at the bar's real bottom edge, read back from the bar. For example, a 44-high
    // bar at 64 puts pages at 108, sized to the view height minus 108.
    const double barBottom = pager_->bar()->frame().maxY();
    // Sized once: the pager keeps its frame if the view is resized later.
    pager_->placePages(barBottom, v->frame().maxY() - barBottom);
    // Reloads the page list so its pages are built and configured for the first time.
    pager_->list()->reloadData();
}

std::shared_ptr<ui::SlidingTabBar> oFromTableViewController::slideBar() const {
    // Null until viewDidLoad has built the pager.
    return pager_ ? pager_->bar() : nullptr;
}

std::shared_ptr<ui::TableView> oFromTableViewController::tableView() const {
    // Null until viewDidLoad has built the pager.
    return pager_ ? pager_->list() : nullptr;
}

void oFromTableViewController::didReceiveMemoryWarning() {
    PopAndPushViewController::didReceiveMemoryWarning();
    MemoryWarning::apply(*this, "订单内存警告");
}

// --- actions

void oFromTableViewController::leftBarButtonPop() { popNextWithType("cube", "fromLeft", 0.5); }

void oFromTableViewController::RightBarButton() {
    // Set before the picker opens; the next configurePage clears it, so the picked day reaches
    // only one page.
    setDate_ = true;
    // Opens the picker with type 0; getSelectDate ignores the type it gets back.
    setupDateView(0);
}

void oFromTableViewController::setupDateView(int type) {
    auto size = ui::Screen::main().size();
    pikerView_ = BRUDatePickerView::instanceDatePickerView();
    // Covers the whole screen plus 20 points of height with a clear background, so the picker lies
    // over the pager.
    pikerView_->setFrame(ui::Rect(0, 0, size.width, size.height + 20));
    pikerView_->setBackgroundColor(ui::Color::clear());
    // The delegate is passed as a weak_ptr, so the picker's reference does not keep this
    // controller alive.
    pikerView_->setDelegate(std::weak_ptr<BRUDatePickerViewDelegate>(sharedAs<oFromTableViewController>()));
    pikerView_->setType(type);
    // No day after the moment the view opens.
    pikerView_->datePickerView()->setMaximumDate(base::Clock::shared().wallTime());
    // Each call makes a new picker and adds it; pikerView_ keeps only the latest one.
    view()->addSubview(pikerView_);
}

void oFromTableViewController::getSelectDate(const std::string& day, int type) {
    (void)type;
    // Held until configurePage hands it to the next page it configures.
    date_ = day;
    // Reloading makes the pager configure its pages again, and that is where the day is handed
    // out; this does nothing before the pager exists.
    if (auto pages = tableView()) pages->reloadData();
}

// --- the pager

void oFromTableViewController::configurePage(ui::TableViewCell& cell, int index) {
    auto* page = dynamic_cast<oFormTableViewCell*>(&cell);
    // Cells of any other type are left untouched.
    if (!page) return;
    // A picked day goes to exactly one page: the first configured after the pick.
    if (setDate_)
        setDate_ = false;
    else
        date_.clear();
    // The page that took the pick gets the day; every later page gets date_ after clear().
    page->setDate(date_);
    page->setIndentifierIndex(index);
    // The page's own list reloads so it shows the new date and index.
    if (auto list = page->tableView()) list->reloadData();
    page->setNav(navigationController());
    page->setBackgroundColor(ui::Color::rgb255(243, 243, 244));
}
