/*
 * Builds a pager from a list turned a quarter turn counter-clockwise, with each page turned back
 * by the same amount so pages sit upright side by side. create styles the tab bar in the host and
 * links its taps to showPage. placePages must run afterwards to build the list; until then
 * showPage does nothing. The pager answers the list with one row per title, each row as tall as
 * the host is wide.
 */
#include "app/SidewaysPager.h"

#include "app/Theme.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/SlidingTabBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"

#include <numbers>

std::shared_ptr<SidewaysPager> SidewaysPager::create(const std::shared_ptr<ui::View>& host,
                                                     const std::vector<std::string>& titles, Pages pages,
                                                     const ui::Rect* barFrame) {
    auto pager = std::make_shared<SidewaysPager>();
    pager->host_ = host;
    pager->count_ = static_cast<int>(titles.size());
    pager->pages_ = std::move(pages);
    auto bar = barFrame ? ui::SlidingTabBar::create(*barFrame) : ui::SlidingTabBar::create();
    bar->setBackgroundColor(ui::Color::whiteColor());
    bar->setTitles(titles);
    bar->setTitleColor(ui::Color::black());
    bar->setSelectedTitleColor(Theme::accentColor());
    bar->setSliderColor(Theme::accentColor());
    // Only the merchant's taps on another tab come here.
    bar->setItemSelectedCallback(base::WeakCallback::bind(pager, &SidewaysPager::showPage));
    host->addSubview(bar);
    pager->bar_ = std::move(bar);
    return pager;
}

void SidewaysPager::placePages(double top, double length) {
    auto host = host_.lock();
    if (!host) return;
    const double width = host->frame().width();
    // Width and height are swapped before the turn. For a host 375 wide, with top 44 and length
    // 600, the list is built 600 by 375 and centred at (187.5, 344); after the turn it covers x 0
    // to 375 and y 44 to 644.
    list_ = ui::TableView::create(ui::Rect(0, 0, length, width));
    list_->setCenter({width / 2, top + length / 2});
    // A quarter turn counter-clockwise: the rows run from left to right.
    list_->setTransform(ui::AffineTransform::rotation(-std::numbers::pi / 2));
    list_->registerCell(pages_.identifier, pages_.make);
    list_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::none);
    list_->setShowsVerticalScrollIndicator(false);
    // With paging on and every row exactly one host width tall, each swipe comes to rest on a
    // whole page.
    list_->setPagingEnabled(true);
    list_->setAllowsSelection(false);
    list_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(shared_from_this()));
    list_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(shared_from_this()));
    host->addSubview(list_);
}

void SidewaysPager::showPage(int index) {
    if (list_) list_->scrollToRow({0, index}, ui::TableViewScrollPosition::top, false);
}

void SidewaysPager::select(int index, bool animated) {
    showPage(index);
    bar_->setSelectedIndex(index, animated);
}

int SidewaysPager::numberOfRowsInSection(ui::TableView&, int) { return count_; }

std::optional<double> SidewaysPager::heightForRow(ui::TableView&, const ui::IndexPath&) {
    auto host = host_.lock();
    // When the host is gone, rows get height 0.
    return host ? host->frame().width() : 0;
}

std::shared_ptr<ui::TableViewCell> SidewaysPager::cellForRowAtIndexPath(ui::TableView& table,
                                                                        const ui::IndexPath& indexPath) {
    auto page = table.dequeueReusableCell(pages_.identifier, indexPath);
    if (!page) return ui::TableViewCell::create();
    // The content is turned back by the list's quarter turn so the page reads upright before
    // configure sees it.
    page->contentView()->setTransform(ui::AffineTransform::rotation(std::numbers::pi / 2));
    if (pages_.configure) pages_.configure(*page, indexPath.row);
    return page;
}

void SidewaysPager::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    if (!list_ || &scrollView != list_.get()) return;
    // The content offset is the list's leading edge, which after paging is the start of the page
    // on show; the row at that point is the tab to select.
    if (auto row = list_->indexPathForRowAtPoint(list_->contentOffset())) bar_->setSelectedIndex(row->row, true);
}
