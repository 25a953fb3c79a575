/*
 * Builds and runs the shop's home screen. viewDidLoad lays out the grid, then a lazily made header
 * button that downloads the shop picture, then a name label inside that button. Grid taps push the
 * matching feature screen. A header tap opens a source sheet for a freshly made picker. The picked
 * image is uploaded and, once the back end accepts it, shown in the header; when the answer names
 * the stored file and the session holds a shop code, it is also sent to the map cloud as the shop
 * point's picture.
 */
#include "shell/MainViewController.h"
#include "net/Address.h"
#include "net/Session.h"

#include "account/LoginAgain.h"
#include "app/CameraRefusal.h"
#include "app/MapCloud.h"
#include "account/SettingViewController.h"
#include "orders/oFromTableViewController.h"
#include "app/MainCollectionViewCell.h"
#include "shell/MainModel.h"
#include "orders/VIPViewController.h"
#include "shop/DownLoadViewController.h"
#include "shop/TrendsViewController.h"
#include "app/MemoryWarning.h"
#include "net/CustomError.h"
#include "net/Overlay.h"
#include "net/StandardFailure.h"
#include "net/Tool.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/services/HttpClient.h"
#include "platform/services/ImageLoader.h"
#include "platform/services/ImagePickerController.h"
#include "platform/ui/AlertAction.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "wallet/WalletViewController.h"

namespace {

constexpr const char* kGridTransition = "cube";
constexpr const char* kGridSubtype = "fromRight";
constexpr double kGridDuration = 0.5;

ui::Size screenSize() { return ui::Screen::main().size(); }

}  // namespace

std::shared_ptr<MainViewController> MainViewController::create() { return std::make_shared<MainViewController>(); }

std::string MainViewController::pictureURL(const std::string& picture) {
    // The name comes from the back end: encoded, it stays one path segment of the address.
    std::string name = picture == "." || picture == ".." ? std::string() : services::HttpClient::percentEncode(picture);
    // A name of "." or "..", like an empty one, gives the bare Image/shoppic/ folder address.
    return Address::backend("Image/shoppic/" + name);
}

void MainViewController::viewDidLoad() {
    PopAndPushViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    // The grid goes in first, so the header button, added after it, is drawn on top where the two
    // overlap.
    buildGrid();
    // Both lists run in item order: entry i of each fills cell i, the order the k...Item constants
    // in the header follow too.
    rowArray_ = {"订单管理", "店铺动态", "会员统计", "店铺钱包", "订单核对", "更多"};
    imageArray_ = {"icon_05_order", "icon_06_shop", "members", "icon_08_ wallet", "icon_09_m_vip", "more"};
    loadHeaderImage();
    buildTopLab();
}

void MainViewController::buildGrid() {
    auto size = screenSize();
    auto layout = ui::CollectionViewFlowLayout::create();
    // Example: on a 375 by 667 screen each item is 124.2 by 133.4 points, so three across plus
    // insets and spacing fit the width.
    layout->setItemSize(ui::Size{size.width / 3 - 0.8, size.height / 5});
    layout->setSectionInset(ui::EdgeInsets{0.1, 0.1, 0.1, 0.1});
    layout->setMinimumInteritemSpacing(0.1);
    layout->setMinimumLineSpacing(1.0);
    // The grid starts 30 points below the top third: on a 667-point screen at 252.3, 289.8 tall,
    // room for two rows of 133.4 with 1 point between them.
    collectionView_ = ui::CollectionView::create(
        ui::Rect(0, size.height / 3 + 30, size.width, 2 * size.height / 5 + 23), layout);
    collectionView_->setBackgroundColor(ui::Color::rgb255(243, 243, 244, 0.9));
    // sharedAs needs the controller to be owned by a shared_ptr, as create makes it; the grid
    // keeps both roles only weakly.
    auto self = sharedAs<MainViewController>();
    collectionView_->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(self));
    collectionView_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self));
    collectionView_->registerCell(kCellIdentifier, [] { return MainCollectionViewCell::fromNib(); });
    view()->addSubview(collectionView_);
}

const std::shared_ptr<ui::Button>& MainViewController::topBtn() {
    if (!topBtn_) {
        auto size = screenSize();
        // Example: on a 667-point screen the header is 222.3 + 50 = 272.3 tall, reaching 20 points
        // past the grid's top at 252.3.
        topBtn_ = ui::Button::create(ui::Rect(0, 0, size.width, size.height / 3 + 50), ui::ButtonType::custom);
        topBtn_->imageView()->setContentMode(ui::ContentMode::scaleAspectFill);
        topBtn_->imageView()->setClipsToBounds(true);
        // The picture fills the header whatever its size, cropped: a small one is not left at
        // its own size on white.
        topBtn_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::fill);
        topBtn_->setContentVerticalAlignment(ui::ContentVerticalAlignment::fill);
        std::weak_ptr<MainViewController> weakSelf = sharedAs<MainViewController>();
        // A weak capture: the button is held by topBtn_, so a strong one would make a cycle
        // through the target.
        topBtn_->addTarget(weakSelf, [weakSelf](ui::Control&) {
            if (auto self = weakSelf.lock()) self->changeBtnClick();
        }, ui::ControlEvent::touchUpInside);
    }
    return topBtn_;
}

void MainViewController::loadHeaderImage() {
    auto button = topBtn();
    view()->addSubview(button);
    // The named "figure" image goes in as the placeholder while the picture at
    // pictureURL(picture_) is fetched into the button.
    services::ImageLoader::shared().setImage(button, pictureURL(picture_), ui::Image::named("figure"));
}

void MainViewController::buildTopLab() {
    auto size = screenSize();
    // Example: on a 667-point screen the band is (222.3 + 30) / 5 = 50.5 points, the label's
    // height.
    double band = (size.height / 3 + 30) / 5;
    if (topLab_) topLab_->removeFromSuperview();  // the view is being built again after a memory warning
    // Its top is the header's height less one band, so its bottom lines up with the header's
    // bottom edge: 272.3 - 50.5 = 221.9 on a 667-point screen.
    topLab_ = ui::Label::create(ui::Rect(0, size.height / 3 + 50 - band, size.width, band));
    topLab_->setTextColor(ui::Color::black());
    topLab_->setAlpha(0.5);
    topLab_->setBackgroundColor(ui::Color::whiteColor());
    topLab_->setFont(ui::Font::boldSystemFont(18));
    topLab_->setTextAlignment(ui::TextAlignment::center);
    topBtn()->addSubview(topLab_);
}

void MainViewController::viewWillAppear(bool animated) {
    PopAndPushViewController::viewWillAppear(animated);
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::defaultStyle);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
    // The stored name, so a name changed in the shop profile shows on return.
    if (topLab_) topLab_->setText(Session::shopname.value());
}

void MainViewController::viewDidDisappear(bool animated) {
    PopAndPushViewController::viewDidDisappear(animated);
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::lightContent);
}

void MainViewController::didReceiveMemoryWarning() {
    PopAndPushViewController::didReceiveMemoryWarning();
    MemoryWarning::apply(*this, "主页内存警告");
}

// --- the grid

int MainViewController::numberOfItemsInSection(ui::CollectionView&, int section) {
    (void)section;
    return kItemCount;
}

std::shared_ptr<ui::CollectionViewCell> MainViewController::cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                                   const ui::IndexPath& indexPath) {
    auto cell = MainCollectionViewCell::forItem(collectionView, kCellIdentifier, indexPath, imageArray_, rowArray_);
    cell->lab()->setFont(ui::Font::systemFont(15));
    return cell;
}

void MainViewController::didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
    (void)collectionView;
    std::shared_ptr<ui::ViewController> next;
    if (indexPath.item() == kSettingsItem) next = SettingViewController::create();
    if (indexPath.item() == kNoticesItem) next = TrendsViewController::create();
    if (indexPath.item() == kVerifyItem) next = VIPViewController::create();
    if (indexPath.item() == kOrdersItem) next = oFromTableViewController::create();
    if (indexPath.item() == kWalletItem) next = WalletViewController::create();
    if (indexPath.item() == kStatisticsItem) next = DownLoadViewController::create();
    // Any item outside the six known indices leaves next empty, so nothing is pushed.
    if (!next) return;
    pushNextWithType(kGridTransition, kGridSubtype, kGridDuration, next);
}

// --- the picture

void MainViewController::changeBtnClick() { alertController(); }

void MainViewController::alertController() {
    // A new picker for each opening of the sheet; openCamera and openLibrary present this one, so
    // they only work after this call, as they run from the sheet's actions.
    picker_ = services::ImagePickerController::create();
    auto sheet = ui::AlertController::create("上传图片", "", ui::AlertControllerStyle::actionSheet);
    std::weak_ptr<MainViewController> weakSelf = sharedAs<MainViewController>();
    sheet->addAction(ui::AlertAction::create("取消", ui::AlertActionStyle::cancel));
    sheet->addAction(ui::AlertAction::create("打开相机", ui::AlertActionStyle::defaultStyle, [weakSelf](ui::AlertAction&) {
        if (auto self = weakSelf.lock()) self->openCamera();
    }));
    sheet->addAction(ui::AlertAction::create("打开相册", ui::AlertActionStyle::defaultStyle, [weakSelf](ui::AlertAction&) {
        if (auto self = weakSelf.lock()) self->openLibrary(true);
    }));
    sheet->addAction(ui::AlertAction::create("打开图库", ui::AlertActionStyle::defaultStyle, [weakSelf](ui::AlertAction&) {
        if (auto self = weakSelf.lock()) self->openLibrary(false);
    }));
    presentViewController(sheet, true);
    // Set after the sheet is presented, yet before the picker can show, since that needs a tap on
    // an action.
    picker_->setDelegate(std::weak_ptr<services::ImagePickerControllerDelegate>(sharedAs<MainViewController>()));
    picker_->setAllowsEditing(true);
}

void MainViewController::openCamera() {
    if (CameraRefusal::alertIfRefused(view())) return;
    bool modernSystem = ui::Device::current().systemVersionFloat() >= 8;
    if (!services::ImagePickerController::isSourceTypeAvailable(
            services::ImagePickerController::SourceType::camera)) {
        base::Log::write("模拟器中无法打开照相机,请在真机中使用");
        return;
    }
    picker_->setSourceType(services::ImagePickerController::SourceType::camera);
    if (modernSystem) picker_->setModalPresentationStyle(ui::ModalPresentationStyle::overCurrentContext);
    presentViewController(picker_, true);
}

void MainViewController::openLibrary(bool album) {
    picker_->setSourceType(album ? services::ImagePickerController::SourceType::savedPhotosAlbum
                                 : services::ImagePickerController::SourceType::photoLibrary);
    presentViewController(picker_, true);
}

void MainViewController::didCancel(services::ImagePickerController& picker) { picker.dismissViewController(true); }

void MainViewController::didFinishPickingMediaWithInfo(services::ImagePickerController& picker,
                                                       const services::ImagePickerInfo& info) {
    // Editing is allowed, so the edited crop comes first; the original is the fallback.
    auto image = info.editedImage ? info.editedImage : info.originalImage;
    auto self = sharedAs<MainViewController>();
    // The upload waits until the picker has finished dismissing; the strong capture holds the
    // controller until then.
    picker.dismissViewController(true, [self, image] { self->upload(image); });
}

void MainViewController::upload(const std::shared_ptr<ui::Image>& image) {
    auto self = sharedAs<MainViewController>();
    std::string url = Address::backend("api/UpdateKXShoppic");
    Tool::uploadImageWithImage(image, url, view(), [self, image](const base::Json& answer) {
        self->uploaded(answer, image);
    }, standardFailure());
}

void MainViewController::uploaded(const base::Json& answer, const std::shared_ptr<ui::Image>& image) {
    // check looks for a login lapse or a back-end error, given the view only if it is loaded.
    auto reply = CustomError::check(answer, viewIfLoaded());
    if (reply.loginExpired) {
        LoginAgain::present();
        return;
    }
    // Any other error stops here: the header keeps its old picture and the map cloud is not told.
    if (reply.error) return;

    // A string picname is used as is, a number is written out by base::describe, and anything else
    // or a missing key gives an empty name.
    const base::Json* name = answer.is_object() && answer.contains("picname") ? &answer["picname"] : nullptr;
    std::string picname = name && name->is_string() ? name->get<std::string>()
                          : name && name->is_number() ? base::describe(*name)
                                                      : std::string();
    showSuccess("更新成功");
    auto& loader = services::ImageLoader::shared();
    // Both caches are emptied so a later load of a picture address is fetched again instead of
    // served the old picture.
    loader.clearMemory();
    loader.clearDisk();
    auto button = topBtn();
    // A header download still on its way must not replace the picked picture.
    loader.cancelFor(button.get());
    button->setImage(image);
    button->imageView()->setContentMode(ui::ContentMode::scaleAspectFill);
    button->imageView()->setClipsToBounds(true);

    std::string qrcode = Session::qrcode.value();
    // The map cloud update needs both the stored name and the shop code; the log says only which
    // is missing, never the values.
    if (picname.empty() || qrcode.empty()) {
        base::Log::format("map-cloud update skipped: picname %@, shop code %@", picname.empty() ? "missing" : "present",
                          qrcode.empty() ? "missing" : "present");
        return;
    }
    // The stored picture name becomes showPicture of the point keyed by the session's shop code.
    upDataCloud({{"shopCode", qrcode}, {"coord_type", "3"}, {"showPicture", picname}});
}

void MainViewController::upDataCloud(const base::Json& fields) {
    // The answer is read as a MainModel and only its message is logged; an answer that does not
    // parse logs nullopt.
    MapCloud::update(fields, [](const base::Json& answer) {
        auto model = MainModel::fromJson(answer);
        base::Log::format("model---%@", model ? model->M_message : std::nullopt);
    }, standardFailure());
}
