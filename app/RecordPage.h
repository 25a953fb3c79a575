#pragma once
#include "platform/ui/Geometry.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
class ScrollView;
}  // namespace ui

// A page of a sideways pager that shows one list of records: the list fills the page and the
// page is its data source and delegate, the empty-list picture stands in the list while it has
// no row, and a button on the page (not in the list, so it stays put while the list scrolls)
// brings the list back to its top once it has been scrolled far enough down. A subclass fills
// the list; its rows are reused and built again from an empty content each time.
class RecordPage : public ui::TableViewCell, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // A page with its list in place and awakeFromNib called, as the page's interface file gives it.
    template <class Page>
    static std::shared_ptr<Page> make() {
        auto page = std::make_shared<Page>();
        auto list = ui::TableView::create(page->contentView()->bounds());
        page->contentView()->addSubview(list);
        page->tableView_ = list;
        page->awakeFromNib();
        return page;
    }

    std::shared_ptr<ui::TableView> tableView() const { return tableView_.lock(); }
    const std::shared_ptr<ui::ImageView>& imgView() const { return imgView_; }
    const std::shared_ptr<ui::Button>& topBtn() const { return topBtn_; }

    // Wires the list to the page and puts the empty-list picture in it and the hidden top button,
    // at `topButtonFrame()`, on the page.
    void awakeFromNib() override;
    void layoutSubviews() override;
    void topBtnClick();

protected:
    explicit RecordPage(std::string reuseIdentifier);

    // In the page's own coordinates, which the pager turns.
    virtual ui::Rect topButtonFrame() const = 0;
    // The top button shows while the list is scrolled further down than `offset`.
    void showTopButtonPast(const ui::ScrollView& list, double offset);
    // The empty-list picture shows exactly while `rows` is 0; answers `rows`.
    int showEmptyImageUnless(int rows);
    // A reused row, emptied to be built again, with no selection style.
    static void clearRow(ui::TableViewCell& row);

private:
    std::weak_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::ImageView> imgView_;
    std::shared_ptr<ui::Button> topBtn_;
};
