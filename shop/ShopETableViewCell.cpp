/*
 * Builds the banner cell: create adds one image view at the full screen width and the default
 * ratio, just below a small top margin. setBiLi later changes only that view's height.
 */
#include "shop/ShopETableViewCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <cmath>

std::shared_ptr<ShopETableViewCell> ShopETableViewCell::create(ui::TableViewCellStyle style,
                                                               const std::string& reuseIdentifier) {
    auto cell = std::make_shared<ShopETableViewCell>(style, reuseIdentifier);
    const double w = ui::Screen::main().size().width;
    // On a 375-wide screen the picture starts 375 / (800/222) = 104.06 high, 2.5 below the top of
    // the row.
    cell->img_ = ui::ImageView::create(ui::Rect(0, kTopMargin, w, w / kDefaultRatio));
    cell->contentView()->addSubview(cell->img_);
    return cell;
}

ShopETableViewCell::ShopETableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void ShopETableViewCell::setBiLi(double biLi) {
    if (!std::isfinite(biLi) || biLi <= 0) return;
    biLi_ = biLi;
    auto frame = img_->frame();
    img_->setFrame(ui::Rect(frame.x(), frame.y(), frame.width(), ui::Screen::main().size().width / biLi));
}
