/*
 * Builds the photo wall cell in code. fromNib adds the picture and a hidden remove button to the
 * content view and keeps only weak handles to them. place sets both frames from the content bounds
 * at build time and whenever the bounds change.
 */
#include "shop/TrendsCollectionViewCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

std::shared_ptr<TrendsCollectionViewCell> TrendsCollectionViewCell::create(ui::Rect frame) {
    return std::make_shared<TrendsCollectionViewCell>(frame);
}

std::shared_ptr<TrendsCollectionViewCell> TrendsCollectionViewCell::fromNib() {
    auto cell = create();
    auto picture = ui::ImageView::create();
    auto remove = ui::Button::create(ui::ButtonType::custom);
    remove->setImage(ui::Image::named("ic_notice_remove"));
    remove->setHidden(true);
    cell->contentView()->addSubview(picture);
    cell->contentView()->addSubview(remove);
    cell->imaView_ = picture;
    cell->deleBtn_ = remove;
    cell->place();
    cell->awakeFromNib();
    return cell;
}

TrendsCollectionViewCell::TrendsCollectionViewCell(ui::Rect frame) : ui::CollectionViewCell(frame) {}

void TrendsCollectionViewCell::setBounds(const ui::Rect& bounds) {
    ui::CollectionViewCell::setBounds(bounds);
    place();
}

void TrendsCollectionViewCell::place() {
    ui::Rect b = contentView()->bounds();
    if (auto picture = imaView()) picture->setFrame(b);
    // The button is a 28-point square at the top right: in a 100-wide cell it starts at x 72.
    if (auto remove = deleBtn()) remove->setFrame(ui::Rect(b.width() - kDeleteSide, 0, kDeleteSide, kDeleteSide));
}
