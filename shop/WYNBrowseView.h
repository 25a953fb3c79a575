#pragma once
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

class WYNBrowseCollectionViewCell;
class WYNBrowseModel;
namespace ui {
class CollectionView;
class ImageView;
}  // namespace ui

// The image browser: the pictures full screen, one page each, 50 points of black between
// two pages. It opens by zooming a cached picture up from its thumbnail (an uncached one
// loads under the turning mark, at the thumbnail's size first), and a tap closes it by
// shrinking the picture back onto its thumbnail, after which it removes itself.
//
// The thumbnails' frames are taken in window coordinates and used unchanged inside the
// browser: the caller adds it to a view whose origin is the window's origin.
class WYNBrowseView : public ui::View, public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "Browser_Cell";
    static constexpr double kPageGap = 50;
    static constexpr double kZoomDuration = 0.5;

    static std::shared_ptr<WYNBrowseView> create(std::vector<std::shared_ptr<WYNBrowseModel>> browseItemArray,
                                                 int currentIndex);
    WYNBrowseView(std::vector<std::shared_ptr<WYNBrowseModel>> browseItemArray, int currentIndex);
    std::string className() const override { return "WYNBrowseView"; }

    const std::vector<std::shared_ptr<WYNBrowseModel>>& browseItemArray() const { return browseItemArray_; }
    int currentIndex() const { return currentIndex_; }
    bool isFirstOpen() const { return isFirstOpen_; }
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }

    // The view's frame in the key window's coordinates; an empty rectangle at the window's
    // corner for no view.
    static ui::Rect getFrameInWindow(const std::shared_ptr<ui::View>& view);
    void showBigImage(const std::shared_ptr<ui::ImageView>& imageView, const std::shared_ptr<WYNBrowseModel>& item);
    void loadBigImage(const std::shared_ptr<ui::ImageView>& imageView, const std::shared_ptr<WYNBrowseModel>& item,
                      const std::shared_ptr<WYNBrowseCollectionViewCell>& cell);
    void tap(WYNBrowseCollectionViewCell& cell);

    // The frame of a picture of that size fitted and centred on the screen.
    static ui::Rect fittedFrame(ui::Size pictureSize);

    // --- ui::CollectionViewDataSource
    int numberOfItemsInSection(ui::CollectionView&, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   const ui::IndexPath& indexPath) override;

private:
    void createBrowseView();
    void createCollectionView();

    std::vector<std::shared_ptr<WYNBrowseModel>> browseItemArray_;
    int currentIndex_ = 0;
    bool isFirstOpen_ = true;
    std::shared_ptr<ui::CollectionView> collectionView_;
};
