/*
 * Runs the shop's photo wall, a three-column grid fed page by page through PagedList. The list's
 * hooks turn each JSON element into a TrendModel row and reload the grid. The add button offers
 * the camera, whose single picture goes up at once, or the album, whose photos go up as one batch
 * through TrendTool on a background queue. A successful upload either way reloads from the first
 * page. Delete mode shows a remove button on every cell, and a confirmed tap deletes that notice
 * and drops its row here. A tap on a picture opens a browser over all rows.
 */
#include "shop/TrendsViewController.h"

#include "app/CameraRefusal.h"
#include "app/EmptyListImage.h"
#include "app/MemoryWarning.h"
#include "app/ReloginAlert.h"
#include "app/StandardNavigationBar.h"
#include "net/Address.h"
#include "net/Overlay.h"
#include "net/Session.h"
#include "net/StandardFailure.h"
#include "net/Tool.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/services/ImageLoader.h"
#include "platform/services/ImagePickerController.h"
#include "platform/services/MultiPhotoPickerController.h"
#include "platform/ui/AlertAction.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StyledAlert.h"
#include "shop/TrendTool.h"
#include "shop/TrendsCollectionViewCell.h"
#include "shop/WYNBrowseModel.h"
#include "shop/WYNBrowseView.h"

#include <algorithm>

namespace {

// The grid starts this far below the screen's top, since the view extends under the bar.
constexpr double kNavigationHeight = 64;

ui::Size screenSize() { return ui::Screen::main().size(); }

}  // namespace

std::shared_ptr<TrendsViewController> TrendsViewController::create() {
    auto wall = std::make_shared<TrendsViewController>();
    // Under the bar, like the phone's default: the grid's frame counts from the screen's top, and
    // the browser's zoom frames, taken in the window, hold inside the screen's view unchanged.
    wall->setEdgesForExtendedLayout(ui::rectEdgeAll);
    return wall;
}

// The list lives as long as the screen and calls back only while the screen holds it.
TrendsViewController::TrendsViewController()
    : list_(kPageSize, [this](const PageWindow& window) { readImageRequest(window); }, listHooks()) {}

PagedList<TrendsViewController::Row>::Hooks TrendsViewController::listHooks() {
    PagedList<Row>::Hooks hooks;
    hooks.name = "店铺动态";
    // An element that does not parse as a TrendModel yields no row.
    hooks.makeRow = [](const base::Json& element) -> std::optional<Row> {
        if (auto model = TrendModel::fromJson(element)) return model;
        return std::nullopt;
    };
    hooks.reloadData = [this] {
        if (collectionView_) collectionView_->reloadData();
    };
    // Messages and alerts go to the view only while it is loaded.
    hooks.messageView = [this] { return viewIfLoaded(); };
    hooks.alertView = [this] { return viewIfLoaded(); };
    return hooks;
}

// --- set-up

void TrendsViewController::viewDidLoad() {
    PopAndPushViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);
    view()->setBackgroundColor(ui::Color::clear());
    createCollectionView();
    setUpNav();
    // The list is tied to the grid before begin asks for the first page.
    list_.configure(*collectionView_);
    list_.begin();
    // Added after the grid, so the empty-list picture lies above it.
    createEmptyImageView();
}

void TrendsViewController::createCollectionView() {
    auto size = screenSize();
    auto layout = ui::CollectionViewFlowLayout::create();
    layout->setSectionInset(ui::EdgeInsets{5, 5, 5, 5});
    layout->setMinimumInteritemSpacing(5);
    layout->setMinimumLineSpacing(5);
    // Three items fit with 5-point insets on both sides and two 5-point gaps. On a 375-wide
    // screen: (375 - 20) / 3 = 118.33.
    double side = (size.width - 20) / 3;
    layout->setItemSize(ui::Size{side, side});
    collectionView_ = ui::CollectionView::create(
        ui::Rect(0, kNavigationHeight, size.width, size.height - kNavigationHeight), layout);
    collectionView_->setBackgroundColor(ui::Color::whiteColor());
    auto self = sharedAs<TrendsViewController>();
    collectionView_->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(self));
    collectionView_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self));
    // Dequeued cells built here come with their outlets wired, so imaView() and deleBtn() are set
    // on them.
    collectionView_->registerCell(kCellIdentifier, [] { return TrendsCollectionViewCell::fromNib(); });
    view()->addSubview(collectionView_);
}

void TrendsViewController::setUpNav() {
    // The bar buttons hold the screen weakly, so the bar never keeps it alive.
    std::weak_ptr<TrendsViewController> weakSelf = sharedAs<TrendsViewController>();
    StandardNavigationBar::install(*this, "店铺动态", [weakSelf] {
        if (auto self = weakSelf.lock()) self->leftBarButtonPop();
    });
    // From the right edge: delete mode, then add.
    navigationItem().setRightBarButtonItems({
        StandardNavigationBar::imageItem(*this, "ic_delete_black_18dp", [weakSelf] {
            if (auto self = weakSelf.lock()) self->deleBtnClick();
        }),
        StandardNavigationBar::imageItem(*this, "ic_note_add_black_24dp", [weakSelf] {
            if (auto self = weakSelf.lock()) self->plueBtn();
        }),
    });
}

void TrendsViewController::createEmptyImageView() {
    if (imgView_) imgView_->removeFromSuperview();  // the view is being built again after a memory warning
    imgView_ = EmptyListImage::create();
    view()->addSubview(imgView_);
}

void TrendsViewController::viewWillAppear(bool animated) {
    PopAndPushViewController::viewWillAppear(animated);
    // The bar is shown again each time the screen appears.
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

void TrendsViewController::didReceiveMemoryWarning() {
    PopAndPushViewController::didReceiveMemoryWarning();
    MemoryWarning::apply(*this, "店铺动态内存警告");
}

// --- the grid

int TrendsViewController::numberOfItemsInSection(ui::CollectionView&, int section) {
    (void)section;
    int count = static_cast<int>(list_.rows().size());
    // Counting the rows also decides the empty picture, which shows only at zero rows.
    if (imgView_) imgView_->setHidden(count != 0);
    return count;
}

std::shared_ptr<ui::CollectionViewCell> TrendsViewController::cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                                     const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<TrendsCollectionViewCell>(
        collectionView.dequeueReusableCell(kCellIdentifier, indexPath));
    if (!cell) cell = TrendsCollectionViewCell::fromNib();
    cell->setBackgroundColor(ui::Color::whiteColor());
    int item = indexPath.item();
    const auto& rows = list_.rows();
    auto picture = cell->imaView();
    // An item outside the rows keeps the cell's previous picture and tag.
    if (picture && item >= 0 && item < static_cast<int>(rows.size())) {
        services::ImageLoader::shared().setImage(picture, TrendModel::pictureURL(rows[item]->T_snimage.value_or("")),
                                                 ui::Image::named("logo_sh_shangshi"));
        // The picture's tag is kPictureTagBase plus the item, so a tap can find the thumbnails on
        // screen by tag. The remove button's tag is the bare item.
        picture->setTag(kPictureTagBase + item);
        picture->setContentMode(ui::ContentMode::scaleAspectFill);
        picture->setClipsToBounds(true);
    }
    if (auto remove = cell->deleBtn()) {
        // Targets are cleared first, so a reused cell's button carries only one handler, however
        // often it is set up.
        remove->removeAllTargets();
        // The button shows only in delete mode, and its tap reads the item back from its tag.
        remove->setHidden(!deleBtn_);
        if (deleBtn_) {
            remove->setTag(item);
            std::weak_ptr<TrendsViewController> weakSelf = sharedAs<TrendsViewController>();
            remove->addTarget(weakSelf, [weakSelf](ui::Control& sender) {
                if (auto self = weakSelf.lock()) self->cellDeleBtnClick(sender.tag());
            }, ui::ControlEvent::touchUpInside);
        }
    }
    return cell;
}

void TrendsViewController::didSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                    const ui::IndexPath& indexPath) {
    // The thumbnails on screen, by their tags; a notice scrolled away has none.
    std::vector<std::shared_ptr<ui::ImageView>> thumbnails(list_.rows().size());
    for (const auto& visible : collectionView.visibleCells()) {
        auto cell = std::dynamic_pointer_cast<TrendsCollectionViewCell>(visible);
        auto picture = cell ? cell->imaView() : nullptr;
        // A cell without a picture, or with a tag outside the rows, leaves its slot null.
        int i = picture ? picture->tag() - kPictureTagBase : -1;
        if (i >= 0 && i < static_cast<int>(thumbnails.size())) thumbnails[i] = picture;
    }
    auto tapped = std::dynamic_pointer_cast<TrendsCollectionViewCell>(collectionView.cellForItemAtIndexPath(indexPath));
    auto tappedPicture = tapped ? tapped->imaView() : nullptr;
    // The tapped cell's tag gives the index. Without a visible cell, the index path's item is
    // used.
    int current = tappedPicture ? tappedPicture->tag() - kPictureTagBase : indexPath.item();
    std::vector<std::shared_ptr<WYNBrowseModel>> items;
    for (size_t i = 0; i < list_.rows().size(); ++i) {
        auto item = WYNBrowseModel::create();
        item->setBigImageUrl(TrendModel::pictureURL(list_.rows()[i]->T_snimage.value_or("")));
        item->setSmallImageView(thumbnails[i]);
        items.push_back(item);
    }
    // No rows, no browser.
    if (items.empty()) return;
    view()->addSubview(WYNBrowseView::create(items, current));
}

// --- requests

void TrendsViewController::readImageRequest(const PageWindow& window) {
    base::Log::write("查询图片");
    // The window's start and end index bound the page being asked for.
    base::Json fields = {{"token", Session::token.value()},
                         {"startIndex", window.startIndex},
                         {"endIndex", window.endIndex}};
    list_.post(Address::backend("api/SelectNotice"), fields, window, sharedAs<TrendsViewController>());
}

// Both upload paths reload this way: the grid starts over from the first page.
void TrendsViewController::reloadFromFirstPage() { list_.refresh(); }

void TrendsViewController::uploadCameraPicture(const std::shared_ptr<ui::Image>& image) {
    auto self = sharedAs<TrendsViewController>();
    // The answer lambda holds the screen strongly until it runs.
    Tool::uploadImageWithImage(image, Address::backend("api/KXShopNotice"), view(),
                               [self](const base::Json& answer) { self->cameraUploadAnswered(answer); },
                               // The request layer has said all there is to say.
                               [](const AppError&) {});
}

void TrendsViewController::uploadAlbumPictures(const std::vector<std::shared_ptr<ui::Image>>& photos) {
    // The chosen photos are kept on the screen as well as sent.
    phoneList_ = photos;
    auto screenView = view();
    if (auto overlay = ui::ProgressOverlay::showOn(screenView, false)) {
        overlay->setDetailsText(Tool::kLoadingText);
        overlay->setDimBackground(false);
    }
    // When offline, the overlay shown just before is taken down again and only the offline message
    // shows.
    if (!Tool::rechabilityChange()) {
        ui::ProgressOverlay::hideAllFor(screenView, false);
        showError(kOfflineText);
        return;
    }
    std::weak_ptr<TrendsViewController> weakSelf = sharedAs<TrendsViewController>();
    // The outcome may come on the background queue; the screen handles it on the main thread.
    // The task holds the view weakly: its last reference must not go on the background thread.
    std::weak_ptr<ui::View> weakView = screenView;
    // TrendTool blocks its thread until each picture answers, and those answers arrive on the main
    // thread, so it runs on the global queue.
    base::DispatchQueue::global().async([photos, weakView, weakSelf] {
        TrendTool::uploadImageWithImagearr(
            photos, weakView,
            [weakSelf](const std::string& result) {
                base::DispatchQueue::runOnMain([weakSelf, result] {
                    if (auto self = weakSelf.lock()) self->batchSucceeded(result);
                });
            },
            [weakSelf](const std::string&) {
                base::DispatchQueue::runOnMain([weakSelf] {
                    if (auto self = weakSelf.lock()) self->batchFailed();
                });
            });
    });
}

void TrendsViewController::deleteNotice() {
    // Nothing is sent unless a cell's remove button has picked a notice first.
    if (!deleModel_) return;
    auto self = sharedAs<TrendsViewController>();
    base::Json fields = {{"token", Session::token.value()}, {"snid", deleModel_->T_snid.value_or("")}};
    Tool::POST(Address::backend("api/DeleteNotice"), view(), fields,
               [self](const base::Json& answer) { self->deleteAnswered(answer); }, standardFailure());
}

// --- answers

void TrendsViewController::cameraUploadAnswered(const base::Json& answer) {
    if (!ReloginAlert::goodAnswer(answer, nullptr, viewIfLoaded())) return;
    reloadFromFirstPage();
}

void TrendsViewController::batchSucceeded(const std::string& result) {
    ui::ProgressOverlay::hideAllFor(viewIfLoaded(), false);
    // An expired login arrives here as kLoginExpired before the batch's own failure, which then
    // only hides the overlay again.
    if (result == TrendTool::kLoginExpired) {
        ReloginAlert::showLoginAgain(viewIfLoaded());
        return;
    }
    base::Log::write("成功");
    reloadFromFirstPage();
}

void TrendsViewController::batchFailed() {
    ui::ProgressOverlay::hideAllFor(viewIfLoaded(), false);
    base::Log::write("错误");
}

void TrendsViewController::deleteAnswered(const base::Json& answer) {
    if (!ReloginAlert::goodAnswer(answer, viewIfLoaded(), viewIfLoaded())) return;
    showSuccess("删除成功", viewIfLoaded());
    // Deletion keeps delete mode on, so more pictures can be removed one after another.
    deleBtn_ = true;
    const auto& rows = list_.rows();
    // The row is found by its model pointer, not by index_, so a list that shifted meanwhile still
    // loses the right row.
    auto at = std::find(rows.begin(), rows.end(), deleModel_);
    if (at != rows.end()) list_.removeAt(static_cast<size_t>(at - rows.begin()));
    deleModel_.reset();
    if (collectionView_) collectionView_->reloadData();
}

// --- actions

void TrendsViewController::leftBarButtonPop() { popNextWithType("cube", "fromLeft", 0.5); }

void TrendsViewController::deleBtnClick() {
    // Toggles delete mode. The reload shows or hides every cell's remove button.
    deleBtn_ = !deleBtn_;
    collectionView_->reloadData();
}

void TrendsViewController::plueBtn() {
    // Adding leaves delete mode, and the grid picks that up at its next reload.
    deleBtn_ = false;
    auto sheet = ui::AlertController::create("", "", ui::AlertControllerStyle::actionSheet);
    std::weak_ptr<TrendsViewController> weakSelf = sharedAs<TrendsViewController>();
    sheet->addAction(ui::AlertAction::create("拍照", ui::AlertActionStyle::defaultStyle, [weakSelf](ui::AlertAction&) {
        if (auto self = weakSelf.lock()) self->callCameraOrPhotoWithType();
    }));
    sheet->addAction(ui::AlertAction::create("从手机选择", ui::AlertActionStyle::defaultStyle,
                                             [weakSelf](ui::AlertAction&) {
                                                 if (auto self = weakSelf.lock()) self->openAlbum();
                                             }));
    // Set apart like every sheet's cancel (the payment sheet's too).
    sheet->addAction(ui::AlertAction::create("取消", ui::AlertActionStyle::cancel));
    presentViewController(sheet, true);
}

void TrendsViewController::callCameraOrPhotoWithType() {
    // A refused camera permission shows its alert and opens nothing.
    if (CameraRefusal::alertIfRefused(view())) return;
    picker_ = services::ImagePickerController::create();
    picker_->setSourceType(services::ImagePickerController::SourceType::camera);
    picker_->setAllowsEditing(false);
    picker_->setDelegate(std::weak_ptr<services::ImagePickerControllerDelegate>(sharedAs<TrendsViewController>()));
    // The light status bar is set once the camera is on screen, on system versions 7 and up.
    bool lightBar = ui::Device::current().systemVersionFloat() >= 7;
    presentViewController(picker_, true, [lightBar] {
        if (lightBar) ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::lightContent);
    });
}

void TrendsViewController::didCancel(services::ImagePickerController& picker) { picker.dismissViewController(true); }

void TrendsViewController::didFinishPickingMediaWithInfo(services::ImagePickerController& picker,
                                                         const services::ImagePickerInfo& info) {
    auto image = info.originalImage;
    auto self = sharedAs<TrendsViewController>();
    // The upload starts only after the picker is gone, and it holds the screen strongly until
    // then.
    picker.dismissViewController(true, [self, image] { self->uploadCameraPicture(image); });
}

void TrendsViewController::openAlbum() {
    // The album picker stops at kMaximumPhotos photos, and its done handler reaches the screen
    // only while the screen lives.
    auto picker = services::MultiPhotoPickerController::create(kMaximumPhotos);
    picker->setNavigationBarTintColor(ui::Color::black());
    picker->setDoneDisabledTitleColor(ui::Color::lightGray());
    std::weak_ptr<TrendsViewController> weakSelf = sharedAs<TrendsViewController>();
    picker->setFinishHandler([weakSelf](const std::vector<std::shared_ptr<ui::Image>>& photos) {
        if (auto self = weakSelf.lock()) self->uploadAlbumPictures(photos);
    });
    presentViewController(picker, true);
}

void TrendsViewController::cellDeleBtnClick(int tag) {
    const auto& rows = list_.rows();
    // The tag may be stale if the rows changed since the cell was set up. Out of range, it does
    // nothing.
    if (tag < 0 || tag >= static_cast<int>(rows.size())) return;
    deleModel_ = rows[tag];
    index_ = tag;
    std::weak_ptr<TrendsViewController> weakSelf = sharedAs<TrendsViewController>();
    ui::StyledAlert::show(view(), ui::StyledAlertStyle::warning, "删除图片", "主人,确定删除这张图片?", "取消", "删除",
                          [weakSelf](int index) {
                              // Only the confirm button deletes; cancel just closes the alert.
                              if (index != ui::StyledAlert::confirmIndex) return;
                              if (auto self = weakSelf.lock()) self->deleteNotice();
                          });
}
