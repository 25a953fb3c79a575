/*
 * Declares the home screen controller, which is at once the grid's data source and delegate and
 * the image picker's delegate, so the collection view and picker call back into it. The router
 * sets the picture and shop name right after create; the item constants tie grid indices to
 * feature screens, and the remaining fields are view state built in viewDidLoad.
 */
#pragma once
#include "app/PopAndPushViewController.h"
#include "platform/base/Json.h"
#include "platform/services/ImagePickerControllerDelegate.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace services {
class ImagePickerController;
}
namespace ui {
class Button;
class CollectionView;
class Image;
class Label;
}  // namespace ui

// The home screen: the shop's picture with its name (a tap replaces the picture and tells the
// map cloud's shop point) over a grid of six entries.
class MainViewController : public PopAndPushViewController,
                           public ui::CollectionViewDataSource,
                           public ui::CollectionViewDelegate,
                           public services::ImagePickerControllerDelegate {
public:
    // The reuse identifier the cell factory is registered under in buildGrid.
    static constexpr const char* kCellIdentifier = "Cell";
    // Must equal the entry count of rowArray_ and imageArray_, since each item reads its index in
    // both.
    static constexpr int kItemCount = 6;
    // Item indices follow rowArray_'s order: 0 orders, 1 notices, 2 statistics, 3 wallet, 4
    // verify, 5 settings; didSelectItemAtIndexPath pushes one screen for each.
    static constexpr int kWalletItem = 3;
    static constexpr int kNoticesItem = 1;
    static constexpr int kVerifyItem = 4;
    static constexpr int kStatisticsItem = 2;
    static constexpr int kSettingsItem = 5;
    static constexpr int kOrdersItem = 0;

    static std::shared_ptr<MainViewController> create();
    std::string className() const override { return "MainViewController"; }

    const std::string& picture() const { return picture_; }
    void setPicture(const std::string& picture) { picture_ = picture; }
    const std::string& shopName() const { return shopName_; }
    void setShopName(const std::string& shopName) { shopName_ = shopName; }

    // Created (and added to the view) on first use.
    const std::shared_ptr<ui::Button>& topBtn();
    // Null until viewDidLoad builds it; viewWillAppear fills it with the session's shop name.
    const std::shared_ptr<ui::Label>& topLab() const { return topLab_; }
    const std::vector<std::string>& rowArray() const { return rowArray_; }
    const std::vector<std::string>& imageArray() const { return imageArray_; }
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
    // The address of the shop picture `picture` names.
    static std::string pictureURL(const std::string& picture);

    // --- ui::ViewController
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

    void changeBtnClick();
    // Makes a fresh picker and presents the sheet offering camera, saved album and photo library.
    void alertController();
    // Sends `fields` as the map cloud's shop-point update.
    void upDataCloud(const base::Json& fields);

    // --- ui::CollectionViewDataSource / ui::CollectionViewDelegate
    int numberOfItemsInSection(ui::CollectionView&, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

    // --- services::ImagePickerControllerDelegate
    void didFinishPickingMediaWithInfo(services::ImagePickerController& picker,
                                       const services::ImagePickerInfo& info) override;
    // Only dismisses the picker; the header keeps its picture.
    void didCancel(services::ImagePickerController& picker) override;

private:
    void buildGrid();
    void loadHeaderImage();
    void buildTopLab();
    // Both present picker_, so alertController must have run first.
    void openCamera();
    void openLibrary(bool album);
    void upload(const std::shared_ptr<ui::Image>& image);
    void uploaded(const base::Json& answer, const std::shared_ptr<ui::Image>& image);

    // The back-end picture name pictureURL turns into the header's address; read once, in
    // viewDidLoad.
    std::string picture_;
    std::string shopName_;
    std::shared_ptr<ui::Button> topBtn_;
    std::shared_ptr<ui::Label> topLab_;
    std::vector<std::string> rowArray_;
    std::vector<std::string> imageArray_;
    std::shared_ptr<ui::CollectionView> collectionView_;
    // Replaced on every alertController call; null before the first header tap.
    std::shared_ptr<services::ImagePickerController> picker_;
};
