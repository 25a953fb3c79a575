#include "orders/oFromTableViewController.h"

#include "app/MemoryWarning.h"
#include "app/StandardNavigationBar.h"
#include "app/Theme.h"
#include "orders/BRUDatePickerView.h"
#include "orders/oFormTableViewCell.h"
#include "platform/base/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SlidingTabBar.h"
#include "platform/ui/TableView.h"

#include <numbers>

namespace {

constexpr double kBarTop = 64;

}  // namespace

std::shared_ptr<oFromTableViewController> oFromTableViewController::create() {
    auto screen = std::make_shared<oFromTableViewController>();
    // Laid out under the bar, like the phone's default: the frames count from the screen's top.
    screen->setEdgesForExtendedLayout(ui::rectEdgeAll);
    screen->setAutomaticallyAdjustsScrollViewInsets(false);
    return screen;
}

const std::vector<std::string>& oFromTableViewController::tabTitles() {
    static const std::vector<std::string> titles{"全部", "待接单", "待到店", "体验中", "已成交", "已取消"};
    return titles;
}

// --- set-up

void oFromTableViewController::viewDidLoad() {
    PopAndPushViewController::viewDidLoad();
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::lightContent);
    setupSlideBar();
    setupTableView();
}

void oFromTableViewController::viewWillAppear(bool animated) {
    PopAndPushViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, animated);
    setUpNav();
    setAutomaticallyAdjustsScrollViewInsets(false);
}

void oFromTableViewController::setUpNav() {
    std::weak_ptr<oFromTableViewController> weakSelf = sharedAs<oFromTableViewController>();
    StandardNavigationBar::Options options;
    options.rightImage = "grid";
    options.rightAction = [weakSelf] {
        if (auto s = weakSelf.lock()) s->RightBarButton();
    };
    StandardNavigationBar::install(*this, kTitle, [weakSelf] {
        if (auto s = weakSelf.lock()) s->leftBarButtonPop();
    }, options);
}

void oFromTableViewController::setupSlideBar() {
    auto width = ui::Screen::main().size().width;
    slideBar_ = ui::SlidingTabBar::create(ui::Rect(0, kBarTop, width, ui::SlidingTabBar::kDefaultHeight));
    slideBar_->setBackgroundColor(ui::Color::whiteColor());
    slideBar_->setTitles(tabTitles());
    slideBar_->setSelectedIndex(0, false);
    slideBar_->setTitleColor(ui::Color::black());
    slideBar_->setSelectedTitleColor(Theme::accentColor());
    slideBar_->setSliderColor(Theme::accentColor());
    std::weak_ptr<oFromTableViewController> weakSelf = sharedAs<oFromTableViewController>();
    // Only the merchant's taps on another tab come here.
    slideBar_->setItemSelectedCallback([weakSelf](int index) {
        auto s = weakSelf.lock();
        if (s && s->tableView_) s->tableView_->scrollToRow({0, index}, ui::TableViewScrollPosition::top, false);
    });
    view()->addSubview(slideBar_);
}

void oFromTableViewController::setupTableView() {
    auto v = view();
    const double barBottom = slideBar_->frame().maxY();
    const double viewWidth = v->frame().width();
    // Sized once: the pager keeps its frame if the view is resized later.
    tableView_ = ui::TableView::create(ui::Rect(0, 0, v->frame().maxY() - barBottom, viewWidth));
    v->addSubview(tableView_);
    tableView_->registerCell(kPageIdentifier, [] { return oFormTableViewCell::fromNib(); });
    tableView_->setCenter({viewWidth / 2, v->frame().height() / 2 + barBottom / 2});
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::none);
    // A quarter turn counter-clockwise: the rows run from left to right.
    tableView_->setTransform(ui::AffineTransform::rotation(-std::numbers::pi / 2));
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setPagingEnabled(true);
    auto self = sharedAs<oFromTableViewController>();
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    tableView_->setAllowsSelection(false);
    tableView_->reloadData();
}

void oFromTableViewController::didReceiveMemoryWarning() {
    PopAndPushViewController::didReceiveMemoryWarning();
    MemoryWarning::apply(*this, "订单内存警告");
}

// --- actions

void oFromTableViewController::leftBarButtonPop() { popNextWithType("cube", "fromLeft", 0.5); }

void oFromTableViewController::RightBarButton() {
    setDate_ = true;
    setupDateView(0);
}

void oFromTableViewController::setupDateView(int type) {
    auto size = ui::Screen::main().size();
    pikerView_ = BRUDatePickerView::instanceDatePickerView();
    pikerView_->setFrame(ui::Rect(0, 0, size.width, size.height + 20));
    pikerView_->setBackgroundColor(ui::Color::clear());
    pikerView_->setDelegate(std::weak_ptr<BRUDatePickerViewDelegate>(sharedAs<oFromTableViewController>()));
    pikerView_->setType(type);
    // No day after the moment the view opens.
    pikerView_->datePickerView()->setMaximumDate(base::Clock::shared().wallTime());
    view()->addSubview(pikerView_);
}

void oFromTableViewController::getSelectDate(const std::string& day, int type) {
    (void)type;
    date_ = day;
    if (tableView_) tableView_->reloadData();
}

// --- the pager

int oFromTableViewController::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(tabTitles().size());
}

std::optional<double> oFromTableViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return viewIfLoaded() ? viewIfLoaded()->frame().width() : ui::Screen::main().size().width;
}

std::shared_ptr<ui::TableViewCell> oFromTableViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                  const ui::IndexPath& indexPath) {
    auto page = std::dynamic_pointer_cast<oFormTableViewCell>(tableView.dequeueReusableCell(kPageIdentifier, indexPath));
    if (!page) return ui::TableViewCell::create();
    page->contentView()->setTransform(ui::AffineTransform::rotation(std::numbers::pi / 2));
    // A picked day goes to exactly one page: the first configured after the pick.
    if (setDate_)
        setDate_ = false;
    else
        date_.clear();
    page->setDate(date_);
    page->setIndentifierIndex(indexPath.row);
    if (auto list = page->tableView()) list->reloadData();
    page->setNav(navigationController());
    page->setBackgroundColor(ui::Color::rgb255(243, 243, 244));
    return page;
}

void oFromTableViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    if (!tableView_ || &scrollView != tableView_.get()) return;
    auto row = tableView_->indexPathForRowAtPoint(tableView_->contentOffset());
    if (row) slideBar_->setSelectedIndex(row->row, true);
}
