/*
 * Shows the withdrawal channels as one row of three square items and opens the form for the item
 * picked. viewDidLoad fills the label and image lists side by side, builds the grid and installs
 * the bar, and MainCollectionViewCell draws each item from both lists. Picking item 0 or 1 pushes
 * a TiXianTypeViewController whose index is the item number, so the grid's order must match the
 * form's Channel values.
 */
#include "wallet/TiXianViewController.h"

#include "app/MainCollectionViewCell.h"
#include "app/MemoryWarning.h"
#include "app/StandardNavigationBar.h"
#include "net/Overlay.h"
#include "platform/base/Format.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "wallet/TiXianTypeViewController.h"

namespace {
// The third item opens nothing and shows a notice instead.
constexpr int kComingSoonItem = 2;
}

std::shared_ptr<TiXianViewController> TiXianViewController::create() {
    auto grid = std::make_shared<TiXianViewController>();
    // Under the bar, like the phone's default: the grid, first in the view, is inset below it.
    grid->setEdgesForExtendedLayout(ui::rectEdgeAll);
    return grid;
}

// --- set-up

void TiXianViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    // Labels and images line up by position, and items 0 and 1 become the form's index directly.
    rowLabArray_ = {"支付宝", "银联", "敬请期待"};
    imageArray_ = {"alipay_logo", "unionpay_logo", "ic_more_horiz_black_48dp"};
    buildGrid();
    std::weak_ptr<TiXianViewController> weakSelf = sharedAs<TiXianViewController>();
    StandardNavigationBar::install(*this, "提现", [weakSelf] {
        if (auto s = weakSelf.lock()) s->tiXianleftBarButtonPop();
    });
}

void TiXianViewController::buildGrid() {
    const double w = ui::Screen::main().bounds().width();
    // Three squares fill the width, with 2 points left for the gaps: on a 375-wide screen each
    // side is (375-2)/3, about 124.33.
    const double side = (w - 2) / 3;
    auto layout = ui::CollectionViewFlowLayout::create();
    layout->setItemSize(ui::Size{side, side});
    // With 0.1 spacing the three items fit one line: 3 × 124.33 + 0.2 is within 375.
    layout->setMinimumInteritemSpacing(0.1);
    layout->setMinimumLineSpacing(0.1);
    // The grid is one row tall plus 1, plus 64 because content runs under the bar; with scrolling
    // off, the row stays in place.
    collectionView_ = ui::CollectionView::create(ui::Rect(0, 0, w, side + 1 + 64), layout);
    collectionView_->setBackgroundColor(ui::Color::rgb255(243, 243, 244, 0.9));
    collectionView_->setScrollEnabled(false);
    auto self = sharedAs<TiXianViewController>();
    collectionView_->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(self));
    collectionView_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self));
    collectionView_->registerCell(kCellIdentifier, [] { return MainCollectionViewCell::fromNib(); });
    view()->addSubview(collectionView_);
}

// --- the grid

int TiXianViewController::numberOfItemsInSection(ui::CollectionView&, int) {
    return static_cast<int>(rowLabArray_.size());
}

std::shared_ptr<ui::CollectionViewCell> TiXianViewController::cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
    return MainCollectionViewCell::forItem(collectionView, kCellIdentifier, indexPath, imageArray_, rowLabArray_);
}

// --- actions

void TiXianViewController::didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath) {
    int item = indexPath.item();
    // This is checked before the range, so item 2 shows the notice and pushes no form.
    if (item == kComingSoonItem) return showError("暂无内容,敬请期待");
    if (item < 0 || item >= static_cast<int>(rowLabArray_.size())) return;
    auto form = TiXianTypeViewController::create();
    // The title and index are set before the form loads, since its viewDidLoad reads both.
    form->setTitleLabTex(base::stringWithFormat("提现到%@", rowLabArray_[static_cast<size_t>(item)]));
    form->setIndex(item);
    if (auto navigation = navigationController()) navigation->pushViewController(form, true);
}

void TiXianViewController::tiXianleftBarButtonPop() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void TiXianViewController::didReceiveMemoryWarning() {
    ui::ViewController::didReceiveMemoryWarning();
    MemoryWarning::apply(*this, "提现内存警告");
}
