/*
 * Builds and fills the icon-over-title grid cell. forItem takes a reused cell from the grid or,
 * failing that, one from fromNib, whose placeholder outlets awakeFromNib swaps for views laid out
 * from the screen width. layoutSubviews then pulls the title up when the cell is shorter than that
 * layout expects, using the top that awakeFromNib stored in labTop_.
 */
#include "app/MainCollectionViewCell.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <algorithm>

std::shared_ptr<MainCollectionViewCell> MainCollectionViewCell::create(ui::Rect frame) {
    return std::make_shared<MainCollectionViewCell>(frame);
}

std::shared_ptr<MainCollectionViewCell> MainCollectionViewCell::fromNib() {
    auto cell = create();
    // Bare outlets stand in for the interface file's, so awakeFromNib has the same views to remove
    // as after a real load.
    cell->imgView_ = ui::ImageView::create();
    cell->lab_ = ui::Label::create();
    cell->contentView()->addSubview(cell->imgView_);
    cell->contentView()->addSubview(cell->lab_);
    cell->awakeFromNib();
    return cell;
}

std::shared_ptr<MainCollectionViewCell> MainCollectionViewCell::forItem(ui::CollectionView& grid,
                                                                        const std::string& identifier,
                                                                        const ui::IndexPath& indexPath,
                                                                        const std::vector<std::string>& images,
                                                                        const std::vector<std::string>& titles) {
    // A dequeued cell that is not of this class, or no cell, gives a fresh one; an item past the
    // end of either list leaves that part as the cell had it.
    auto cell = std::dynamic_pointer_cast<MainCollectionViewCell>(grid.dequeueReusableCell(identifier, indexPath));
    if (!cell) cell = fromNib();
    cell->setBackgroundColor(ui::Color::whiteColor());
    size_t item = static_cast<size_t>(indexPath.item());
    if (item < images.size()) cell->imgView()->setImage(ui::Image::named(images[item]));
    if (item < titles.size()) cell->lab()->setText(titles[item]);
    return cell;
}

MainCollectionViewCell::MainCollectionViewCell(ui::Rect frame) : ui::CollectionViewCell(frame) {}

void MainCollectionViewCell::awakeFromNib() {
    ui::CollectionViewCell::awakeFromNib();
    if (imgView_) imgView_->removeFromSuperview();
    if (lab_) lab_->removeFromSuperview();
    // Sized from the home grid's item width, not from the cell.
    double c = ui::Screen::main().size().width / 3 - 0.8;
    // At a screen width of 375: c = 124.2, the icon is 41.4 square at (41.4, 41.4) and the title's
    // top is 92.8.
    imgView_ = ui::ImageView::create(ui::Rect(c / 3, c / 3, c / 3, c / 3));
    addSubview(imgView_);
    labTop_ = 2 * c / 3 + 10;
    lab_ = ui::Label::create(ui::Rect(0, labTop_, c, 20));
    lab_->setTextAlignment(ui::TextAlignment::center);
    contentView()->addSubview(lab_);
    setNeedsLayout();
}

void MainCollectionViewCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    if (!lab_) return;
    // On a short screen (a fifth of 480 points) the title would hang below the cell, where the
    // next row's cell paints over its lower part: it rises enough to stay inside, clear of the
    // row's line.
    ui::Rect frame = lab_->frame();
    // On 320 x 480 with a 96-point cell: c ≈ 105.9, labTop_ ≈ 80.6, room = 96 - 20 - 4 = 72, so
    // the title sits at 72; the max keeps a very short cell from pushing it above 0.
    double room = contentView()->bounds().height() - frame.height() - kTitleMargin;
    frame.origin.y = std::max(0.0, std::min(labTop_, room));
    if (frame != lab_->frame()) lab_->setFrame(frame);
}
