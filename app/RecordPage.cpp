/*
 * Builds a page's parts once it wakes and keeps them in order. awakeFromNib links the list to the
 * page through weak pointers, puts the empty-list picture in the list, and puts the hidden top
 * button on the page itself. layoutSubviews then stretches the list over the content view.
 * Subclasses drive the button and the picture through the protected helpers.
 */
#include "app/RecordPage.h"

#include "app/EmptyListImage.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

RecordPage::RecordPage(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::defaultStyle, std::move(reuseIdentifier)) {}

void RecordPage::awakeFromNib() {
    ui::TableViewCell::awakeFromNib();
    auto self = sharedAs<RecordPage>();
    if (auto list = tableView()) {
        list->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
        list->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
        list->setShowsVerticalScrollIndicator(false);
        imgView_ = EmptyListImage::create();
        list->addSubview(imgView_);
    }
    topBtn_ = ui::Button::create(topButtonFrame(), ui::ButtonType::custom);
    topBtn_->setBackgroundImage(ui::Image::named("jiantou"));
    topBtn_->addTarget(self, base::WeakCallback::bind(self, [](RecordPage& page, ui::Control&) { page.topBtnClick(); }),
                       ui::ControlEvent::touchUpInside);
    topBtn_->setHidden(true);
    addSubview(topBtn_);
}

void RecordPage::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    if (auto list = tableView()) list->setFrame(contentView()->bounds());
    // The button sits on the page beside the content view, so raising it keeps it above the list
    // after every layout.
    if (topBtn_) bringSubviewToFront(topBtn_);
}

void RecordPage::topBtnClick() {
    auto list = tableView();
    // The list scrolls only when section 0 has a first row; on an empty list the button does
    // nothing.
    if (list && list->numberOfSections() > 0 && list->numberOfRowsInSection(0) > 0)
        list->scrollToRow({0, 0}, ui::TableViewScrollPosition::top, true);
}

void RecordPage::showTopButtonPast(const ui::ScrollView& list, double offset) {
    // The comparison is strict: with an offset of 300, a content offset of 301 shows the button
    // and 300 hides it.
    if (topBtn_) topBtn_->setHidden(!(list.contentOffset().y > offset));
}

int RecordPage::showEmptyImageUnless(int rows) {
    if (imgView_) imgView_->setHidden(rows > 0);
    return rows;
}

void RecordPage::clearRow(ui::TableViewCell& row) {
    auto content = row.contentView();
    while (!content->subviews().empty()) content->subviews().back()->removeFromSuperview();
    row.setSelectionStyle(ui::TableViewCellSelectionStyle::none);
}
