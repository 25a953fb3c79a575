/*
 * Runs the full-screen picture browser. create builds it in order: the constructor stores the
 * models and the start index, createBrowseView sizes the browser to the screen, and
 * createCollectionView builds the horizontal paging collection. That last step takes sharedAs of
 * the view to register it as weak data source and delegate, so it needs an existing shared owner.
 * Each page either shows a cached big picture through showBigImage or fetches it through
 * loadBigImage. isFirstOpen_ lets only the first shown picture zoom up from its thumbnail. tap
 * reverses the zoom and removes the browser once the shrink ends.
 */
#include "shop/WYNBrowseView.h"

#include "platform/services/ImageLoader.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "shop/UIImageWYNScale.h"
#include "shop/WYNBrowseCollectionViewCell.h"
#include "shop/WYNBrowseLoadingView.h"
#include "shop/WYNBrowseModel.h"
#include "shop/WYNBrowseZoomScrollView.h"

namespace {

ui::Size screenSize() { return ui::Screen::main().size(); }

// A page's picture has the pixels the screen shows at the page's deepest zoom (the empty place).
const ui::ImagePlace kZoomedScreen{};

}  // namespace

std::shared_ptr<WYNBrowseView> WYNBrowseView::create(std::vector<std::shared_ptr<WYNBrowseModel>> browseItemArray,
                                                     int currentIndex) {
    auto view = std::make_shared<WYNBrowseView>(std::move(browseItemArray), currentIndex);
    view->createBrowseView();
    view->createCollectionView();
    return view;
}

WYNBrowseView::WYNBrowseView(std::vector<std::shared_ptr<WYNBrowseModel>> browseItemArray, int currentIndex)
    : ui::View(ui::Rect()), browseItemArray_(std::move(browseItemArray)), currentIndex_(currentIndex) {}

void WYNBrowseView::createBrowseView() {
    auto size = screenSize();
    setFrame(ui::Rect(0, 0, size.width, size.height));
    setBackgroundColor(ui::Color::clear());
    isFirstOpen_ = true;
}

void WYNBrowseView::createCollectionView() {
    auto size = screenSize();
    auto layout = ui::CollectionViewFlowLayout::create();
    layout->setMinimumLineSpacing(0);
    layout->setScrollDirection(ui::CollectionViewScrollDirection::horizontal);
    layout->setSectionInset(ui::EdgeInsets{0, 0, 0, 0});
    // Items and the collection are both 50 points wider than the screen, so one page of paging
    // moves one picture plus the gap. The page's content is screen-wide, which leaves the black
    // background showing on its right.
    layout->setItemSize(ui::Size{size.width + kPageGap, size.height});
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(0);
    collectionView_ = ui::CollectionView::create(ui::Rect(0, 0, size.width + kPageGap, size.height), layout);
    collectionView_->registerCell(kCellIdentifier, [] { return WYNBrowseCollectionViewCell::create(); });
    auto self = sharedAs<WYNBrowseView>();
    collectionView_->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(self));
    collectionView_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self));
    collectionView_->setPagingEnabled(true);
    collectionView_->setBounces(false);
    collectionView_->setShowsHorizontalScrollIndicator(false);
    collectionView_->setBackgroundColor(ui::Color::black());
    addSubview(collectionView_);
    // The content size must be known before the offset, or the offset is held at the start.
    collectionView_->layoutIfNeeded();
    // For index 2 on a 375-point screen the offset is 2 × 425 = 850.
    collectionView_->setContentOffset(ui::Point{currentIndex_ * (size.width + kPageGap), 0});
}

int WYNBrowseView::numberOfItemsInSection(ui::CollectionView&, int section) {
    (void)section;
    return static_cast<int>(browseItemArray_.size());
}

std::shared_ptr<ui::CollectionViewCell> WYNBrowseView::cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                              const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<WYNBrowseCollectionViewCell>(
        collectionView.dequeueReusableCell(kCellIdentifier, indexPath));
    // Covers a dequeue that returns no cell or one of another type.
    if (!cell) cell = WYNBrowseCollectionViewCell::create();
    // A reused page may still be turning the mark it showed for its previous picture.
    cell->loadingView()->stopAnimation();
    int index = indexPath.item();
    // Out-of-range indexes get a bare page with no picture.
    if (index < 0 || index >= static_cast<int>(browseItemArray_.size())) return cell;
    auto item = browseItemArray_[index];

    auto size = screenSize();
    auto zoom = cell->zoomScrollView();
    // Resets zoom and content size so a page zoomed before reuse starts unzoomed and screen-sized.
    zoom->setZoomScale(1);
    zoom->setContentSize(size);
    auto imageView = zoom->zoomImageView();
    // A page that comes back into use must not show its last picture.
    services::ImageLoader::shared().cancelFor(imageView.get());
    imageView->setImage(nullptr);
    // Copying the thumbnail's content mode and clipping makes the big picture match the thumbnail
    // at both ends of the zoom.
    if (auto thumbnail = item->smallImageView()) {
        imageView->setContentMode(thumbnail->contentMode());
        imageView->setClipsToBounds(thumbnail->clipsToBounds());
    } else {
        imageView->setContentMode(ui::ContentMode::scaleToFill);
        imageView->setClipsToBounds(false);
    }

    auto& loader = services::ImageLoader::shared();
    const auto& url = item->bigImageUrl();
    // A picture in either the memory or the disk cache counts as cached and is shown without the
    // loading mark.
    if (loader.imageFromMemoryCache(url) || loader.diskImageExists(url)) {
        showBigImage(imageView, item);
    } else {
        loadBigImage(imageView, item, cell);
    }

    // The block is stored in the cell, which this view's collection keeps, so a strong capture
    // would form a cycle.
    std::weak_ptr<WYNBrowseView> weakSelf = sharedAs<WYNBrowseView>();
    cell->tapClick([weakSelf](WYNBrowseCollectionViewCell& tapped) {
        if (auto self = weakSelf.lock()) self->tap(tapped);
    });
    return cell;
}

// An 800×600 picture on a 400×800 screen scales by 0.5 to 400×300 and sits at (0, 250).
ui::Rect WYNBrowseView::fittedFrame(ui::Size pictureSize) {
    auto size = screenSize();
    ui::Size fit = wyn_getSizeAfterFit(pictureSize, size);
    return ui::Rect((size.width - fit.width) / 2, (size.height - fit.height) / 2, fit.width, fit.height);
}

// A view without a superview returns its frame unchanged, and that frame is then used as window
// coordinates.
ui::Rect WYNBrowseView::getFrameInWindow(const std::shared_ptr<ui::View>& view) {
    if (!view) return ui::Rect();
    auto superview = view->superview();
    if (!superview) return view->frame();
    return superview->convertRectTo(view->frame(), nullptr);
}

void WYNBrowseView::showBigImage(const std::shared_ptr<ui::ImageView>& imageView,
                                 const std::shared_ptr<WYNBrowseModel>& item) {
    // The flag is cleared before the asynchronous load, so pages built while it runs do not zoom
    // as well.
    bool zoomIn = isFirstOpen_;
    isFirstOpen_ = false;
    // Taken now, before the load. With no thumbnail it is an empty rectangle, so the zoom grows
    // from the window's corner.
    ui::Rect start = getFrameInWindow(item->smallImageView());
    std::weak_ptr<ui::ImageView> weakImage = imageView;
    // From the caches; the disk's copy is read and decoded off the main thread.
    services::ImageLoader::shared().setImage(imageView, item->bigImageUrl(), nullptr,
                                             [weakImage, zoomIn, start](const std::shared_ptr<ui::Image>& image,
                                                                        const services::HttpError&) {
                                                 auto view = weakImage.lock();
                                                 // The page may have been reused or freed before the
                                                 // image arrived; then nothing is done.
                                                 if (!view || !image) return;
                                                 ui::Rect fitted = fittedFrame(image->size());
                                                 if (!zoomIn) {
                                                     view->setFrame(fitted);
                                                     return;
                                                 }
                                                 // The view jumps to the thumbnail's place and then
                                                 // animates to the fitted frame.
                                                 view->setFrame(start);
                                                 ui::View::animate(kZoomDuration, [view, fitted] {
                                                     view->setFrame(fitted);
                                                 });
                                             },
                                             kZoomedScreen);
}

void WYNBrowseView::loadBigImage(const std::shared_ptr<ui::ImageView>& imageView,
                                 const std::shared_ptr<WYNBrowseModel>& item,
                                 const std::shared_ptr<WYNBrowseCollectionViewCell>& cell) {
    // The picture first takes the thumbnail's size, centred, with the thumbnail's image as
    // placeholder. For a 100×100 thumbnail in a 375×667 browser it sits at (137.5, 283.5). Without
    // a thumbnail it is zero-sized.
    cell->loadingView()->startAnimation();
    auto thumbnail = item->smallImageView();
    ui::Size small = thumbnail ? thumbnail->frame().size : ui::Size{0, 0};
    imageView->setFrame(
        ui::Rect((width() - small.width) / 2, (height() - small.height) / 2, small.width, small.height));
    std::weak_ptr<ui::ImageView> weakImage = imageView;
    std::weak_ptr<WYNBrowseLoadingView> weakMark = cell->loadingView();
    services::ImageLoader::shared().setImage(
        imageView, item->bigImageUrl(), thumbnail ? thumbnail->image() : nullptr,
        [weakImage, weakMark](const std::shared_ptr<ui::Image>& image, const services::HttpError& error) {
            // The mark stops on every outcome, errors included, before anything else is checked.
            if (auto mark = weakMark.lock()) mark->stopAnimation();
            auto view = weakImage.lock();
            // On an error the page keeps the thumbnail-sized frame and the placeholder.
            if (!view || error || !image) return;
            ui::Rect fitted = fittedFrame(image->size());
            ui::View::animate(kZoomDuration, [view, fitted] { view->setFrame(fitted); });
        },
        kZoomedScreen);
}

void WYNBrowseView::tap(WYNBrowseCollectionViewCell& cell) {
    // Stops the marks on every visible page, not only the tapped one, since all of them vanish
    // with the browser.
    for (const auto& visible : collectionView_->visibleCells())
        if (auto page = std::dynamic_pointer_cast<WYNBrowseCollectionViewCell>(visible))
            page->loadingView()->stopAnimation();
    auto indexPath = collectionView_->indexPathForCell(&cell);
    // A cell the collection can no longer place falls back to the starting index.
    int index = indexPath ? indexPath->item() : currentIndex_;
    auto zoom = cell.zoomScrollView();
    // Zoom is reset first so the frame animation starts from the unzoomed picture.
    zoom->setZoomScale(1);
    // A clear background lets the caller's screen show around the shrinking picture. Turning
    // interaction off blocks scrolling and further taps during the shrink.
    collectionView_->setBackgroundColor(ui::Color::clear());
    collectionView_->setUserInteractionEnabled(false);
    ui::Rect end;
    // An out-of-range index leaves end empty, so the picture shrinks into the window's corner.
    if (index >= 0 && index < static_cast<int>(browseItemArray_.size()))
        end = getFrameInWindow(browseItemArray_[index]->smallImageView());
    auto imageView = zoom->zoomImageView();
    auto self = sharedAs<WYNBrowseView>();
    ui::View::animate(kZoomDuration, [imageView, end] { imageView->setFrame(end); },
                      [self](bool) { self->removeFromSuperview(); });
}
