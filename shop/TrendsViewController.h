/*
 * Declares one controller that serves as the collection view's data source and delegate and as the
 * camera picker's delegate, so building cells, handling taps on items and receiving picked photos
 * all come back to the same members. Its rows live only in list_, a PagedList<Row>, which is read
 * in windows through readImageRequest. The private part keeps the request senders apart from the
 * handlers of their answers. Every handler takes parsed Json except batchSucceeded, which takes a
 * plain string, and batchFailed, which takes nothing.
 */
#pragma once
#include "app/PagedList.h"
#include "app/PopAndPushViewController.h"
#include "platform/base/Json.h"
#include "platform/services/ImagePickerControllerDelegate.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "shop/TrendModel.h"

#include <memory>
#include <string>
#include <vector>

namespace services {
class ImagePickerController;
}
namespace ui {
class CollectionView;
class Image;
class ImageView;
}  // namespace ui

// The shop's photo wall, "店铺动态": the notices' pictures three to a row, loaded in windows of
// 15. The merchant adds pictures with the camera (one) or from the album (up to six, sent one
// after another by TrendTool), deletes them in delete mode and taps one to browse them all.
class TrendsViewController : public PopAndPushViewController,
                             public ui::CollectionViewDataSource,
                             public ui::CollectionViewDelegate,
                             public services::ImagePickerControllerDelegate {
public:
    using Row = std::shared_ptr<TrendModel>;

    static constexpr const char* kCellIdentifier = "Cell";
    static constexpr int kPageSize = 15;
    static constexpr int kMaximumPhotos = 6;
    static constexpr int kPictureTagBase = 100;
    static constexpr const char* kOfflineText = "没网还想调戏窝";

    static std::shared_ptr<TrendsViewController> create();
    TrendsViewController();
    std::string className() const override { return "TrendsViewController"; }

    // Reads straight through to list_, so it always agrees with list(). The returned reference is
    // valid only while the controller lives.
    const std::vector<Row>& rowArray() const { return list_.rows(); }
    const PagedList<Row>& list() const { return list_; }
    // Reports deleBtn_ as it is. It starts false, so a new controller is never in delete mode.
    bool isDeleteMode() const { return deleBtn_; }
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
    // The picture shown while the list is empty.
    const std::shared_ptr<ui::ImageView>& emptyImageView() const { return imgView_; }
    const std::vector<std::shared_ptr<ui::Image>>& phoneList() const { return phoneList_; }

    // --- ui::ViewController
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didReceiveMemoryWarning() override;

    // --- actions
    void leftBarButtonPop();
    void deleBtnClick();
    void plueBtn();
    void cellDeleBtnClick(int tag);

    // --- ui::CollectionViewDataSource / ui::CollectionViewDelegate
    int numberOfItemsInSection(ui::CollectionView&, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

    // --- services::ImagePickerControllerDelegate (the camera)
    void didFinishPickingMediaWithInfo(services::ImagePickerController& picker,
                                       const services::ImagePickerInfo& info) override;
    void didCancel(services::ImagePickerController& picker) override;

private:
    void createCollectionView();
    void setUpNav();
    void createEmptyImageView();

    // requests
    void readImageRequest(const PageWindow& window);
    void reloadFromFirstPage();
    void uploadCameraPicture(const std::shared_ptr<ui::Image>& image);
    void uploadAlbumPictures(const std::vector<std::shared_ptr<ui::Image>>& photos);
    void deleteNotice();

    // answers
    PagedList<Row>::Hooks listHooks();
    void cameraUploadAnswered(const base::Json& answer);
    // Unlike the other answer handlers, this one gets the raw result string rather than parsed
    // Json.
    void batchSucceeded(const std::string& result);
    void batchFailed();
    void deleteAnswered(const base::Json& answer);

    // adding
    void callCameraOrPhotoWithType();
    void openAlbum();

    PagedList<Row> list_;
    bool deleBtn_ = false;
    // A null shared pointer until something sets it, so code reading it must allow for no row.
    Row deleModel_;
    int index_ = 0;
    std::shared_ptr<ui::ImageView> imgView_;
    std::vector<std::shared_ptr<ui::Image>> phoneList_;
    std::shared_ptr<ui::CollectionView> collectionView_;
    // The controller owns the picker through this pointer while also being its delegate for
    // finishing and cancelling.
    std::shared_ptr<services::ImagePickerController> picker_;
};
