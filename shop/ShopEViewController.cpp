/*
 * Runs the promotion list screen. viewDidLoad builds the table and its refresh header, and the
 * header's action posts the list request. A good answer goes to measureFirstPicture, which fetches
 * only the first banner to learn its shape while a timer stands by. showList keeps the rows and
 * that size for whichever of the two calls first. Every row's height and every cell's picture
 * ratio then come from that one stored size, through biLi and rowHeight.
 */
#include "shop/ShopEViewController.h"

#include "app/MemoryWarning.h"
#include "app/ReloginAlert.h"
#include "app/StandardNavigationBar.h"
#include "app/WebViewController.h"
#include "net/Address.h"
#include "net/CustomError.h"
#include "net/Overlay.h"
#include "net/ReplyMsg.h"
#include "net/Session.h"
#include "net/Tool.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/base/WeakCallback.h"
#include "platform/services/ImageLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "shop/ShopETableViewCell.h"

#include <cmath>
#include <vector>

namespace {

double screenWidth() { return ui::Screen::main().size().width; }

}  // namespace

std::shared_ptr<ShopEViewController> ShopEViewController::create() { return std::make_shared<ShopEViewController>(); }

// Example: "a{shopid}b{shopid}c" with id "7". The first placeholder ends at 9 and the second
// starts at 10, so the tail is "b" and the result is "a7b".
std::string ShopEViewController::pageAddress(const std::string& ssurl, const std::string& shopId) {
    const std::string placeholder = kShopIdPlaceholder;
    const size_t first = ssurl.find(placeholder);
    if (first == std::string::npos) return ssurl;
    const size_t rest = first + placeholder.size();
    const size_t second = ssurl.find(placeholder, rest);
    const std::string tail = ssurl.substr(rest, second == std::string::npos ? std::string::npos : second - rest);
    return ssurl.substr(0, first) + shopId + tail;
}

double ShopEViewController::biLi(double imageWidth, double imageHeight) {
    // Both sides must be finite and above zero, so a failed fetch, which passes 0 by 0, gets
    // 800:222. A 1242 by 345 picture gives 3.6.
    const bool sized = std::isfinite(imageWidth) && std::isfinite(imageHeight) && imageWidth > 0 && imageHeight > 0;
    return sized ? imageWidth / imageHeight : ShopETableViewCell::kDefaultRatio;
}

double ShopEViewController::rowHeight(double imageWidth, double imageHeight, double width) {
    // On a 375-wide screen with no picture: 375 / (800/222) = 104.06, plus the 5-point gap, gives
    // 109.06.
    return width / biLi(imageWidth, imageHeight) + kRowGap;
}

// --- set-up

void ShopEViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto table = ui::TableView::create(view()->bounds(), ui::TableViewStyle::plain);
    auto self = sharedAs<ShopEViewController>();
    // The table gets only weak references to the screen, so handing the screen in here makes no
    // ownership cycle.
    table->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    table->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table->setBackgroundColor(ui::Color::whiteColor());
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::none);
    table->setAutoresizingMask(ui::autoresizingFlexibleWidth | ui::autoresizingFlexibleHeight);
    view()->addSubview(table);
    // Held weakly, so every later use goes through tableView() and checks for null.
    tableView_ = table;
    setUpNav();

    // The header's refresh action is getRequest. The delayed beginRefreshing starts that header
    // after kStartDelay, 0.3 s.
    table->setHeader(ui::RefreshHeader::create(base::WeakCallback::bind(self, &ShopEViewController::getRequest)));
    base::DispatchQueue::main().asyncAfter(kStartDelay,
                                           base::WeakCallback::bind(self, &ShopEViewController::beginRefreshing));
}

void ShopEViewController::setUpNav() {
    StandardNavigationBar::install(
        *this, "商户推广",
        base::WeakCallback::bind(sharedAs<ShopEViewController>(), &ShopEViewController::leftBarButtonPop));
}

void ShopEViewController::didReceiveMemoryWarning() {
    ui::ViewController::didReceiveMemoryWarning();
    MemoryWarning::apply(*this, "商户推广内存警告");
}

// --- requests

void ShopEViewController::getRequest() {
    auto self = sharedAs<ShopEViewController>();
    base::Json fields = {{"token", Session::token.value()}};
    // The answer lambdas hold the screen strongly, so it lives until the request answers.
    Tool::POST(Address::backend("api/ShopSpreadList"), nullptr, fields,
               [self](const base::Json& answer) { self->listAnswered(answer); },
               [self](const AppError& error) { self->listFailed(error); });
}

// --- answers

void ShopEViewController::listAnswered(const base::Json& answer) {
    auto reply = CustomError::check(answer, viewIfLoaded());
    // An expired login stops the spinner and offers to log in again. That alert's action starts
    // the header refresh again.
    if (reply.loginExpired) {
        endRefreshing();
        ReloginAlert::show(viewIfLoaded(),
                           base::WeakCallback::bind(sharedAs<ShopEViewController>(),
                                                    &ShopEViewController::beginRefreshing));
        return;
    }
    // Any other error keeps the rows already shown and only stops the spinner.
    if (reply.error) {
        endRefreshing();
        return;
    }
    measureFirstPicture(ReplyMsg::models<SHOPEModel>(answer));
}

void ShopEViewController::listFailed(const AppError& error) {
    endRefreshing();
    showError(error.localizedDescription);
}

// Only the first banner is fetched to size the rows, through the image loader, so the first row
// shows the same picture without a second download. The list shows once its size is known, or
// at 800:222 when there is no picture or it cannot be fetched or decoded in time.
void ShopEViewController::measureFirstPicture(std::vector<std::shared_ptr<SHOPEModel>> list) {
    // Each list answer gets a new generation, so the timer and the fetch of an older answer find
    // it stale in showList and do nothing.
    const uint64_t generation = ++generation_;
    const std::string url = list.empty() ? std::string() : list.front()->S_sstitleimage.value_or("");
    // No rows, or a first row without a picture address, shows at once with size 0 by 0, that is,
    // at 800:222.
    if (url.empty()) return showList(std::move(list), 0, 0, generation);

    auto self = sharedAs<ShopEViewController>();
    // The fallback and the picture callback each copy the list, so either one can show it on its
    // own.
    auto fallBack = [list, generation](ShopEViewController& s) { s.showList(list, 0, 0, generation); };
    base::DispatchQueue::main().asyncAfter(kFirstPictureTimeout, base::WeakCallback::bind(self, fallBack));
    services::ImageLoader::shared().loadImage(
        url, base::WeakCallback::bind(self, [list, generation](ShopEViewController& s,
                                                               const std::shared_ptr<ui::Image>& image,
                                                               const services::HttpError&) {
            // A failed download gives a null image and so a 0 by 0 size, which biLi turns into
            // 800:222. The error itself is not looked at.
            const ui::Size size = image ? image->size() : ui::Size{0, 0};
            s.showList(list, size.width, size.height, generation);
        }));
}

void ShopEViewController::showList(std::vector<std::shared_ptr<SHOPEModel>> list, double width, double height,
                                   uint64_t generation) {
    // A list shows at most once: whichever of the picture and the timer calls first wins. Example:
    // answer 3 gets its picture after the 10 s have passed. The timer has already set shown_ to 3,
    // so the picture is dropped. A late call for answer 2 fails the first test.
    if (generation != generation_ || generation == shown_) return;
    shown_ = generation;
    souceArray_ = std::move(list);
    imageWidth_ = width;
    imageHeight_ = height;
    endRefreshing();
    if (auto table = tableView()) table->reloadData();
}

void ShopEViewController::beginRefreshing() {
    auto table = tableView();
    // Both ends of the refresh do nothing when the table or its header is gone.
    if (table && table->header()) table->header()->beginRefreshing();
}

void ShopEViewController::endRefreshing() {
    auto table = tableView();
    if (table && table->header()) table->header()->endRefreshing();
}

// --- the rows

int ShopEViewController::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(souceArray_.size()); }

std::optional<double> ShopEViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    // Read on every call, so a reload after showList picks up the new size.
    return rowHeight(imageWidth_, imageHeight_, screenWidth());
}

std::shared_ptr<ui::TableViewCell> ShopEViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                             const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ShopETableViewCell>(table.dequeueReusableCell(kCellIdentifier));
    if (!cell) cell = ShopETableViewCell::create(ui::TableViewCellStyle::defaultStyle, kCellIdentifier);
    const size_t row = static_cast<size_t>(indexPath.row);
    // A row past the end of the list gets an empty address and so shows only the placeholder
    // picture.
    const std::string url = row < souceArray_.size() ? souceArray_[row]->S_sstitleimage.value_or("") : std::string();
    auto img = cell->img();
    img->setUserInteractionEnabled(true);
    services::ImageLoader::shared().setImage(img, url, ui::Image::named("1242"));
    // Set on every use, so a reused cell takes the current ratio, not the one it was built with.
    cell->setBiLi(biLi(imageWidth_, imageHeight_));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    cell->setBackgroundColor(ui::Color::rgb255(249, 249, 249));
    base::Log::format("imageUrl---%@", url);
    return cell;
}

void ShopEViewController::willDisplayCell(ui::TableView&, const std::shared_ptr<ui::TableViewCell>& cell,
                                          const ui::IndexPath&) {
    // Each row starts at a tenth of its size with no animation, then grows to full size over one
    // second.
    ui::View::performWithoutAnimation([&cell] { cell->layer().setTransform(ui::Transform3D::scale(0.1, 0.1, 1)); });
    ui::View::animate(1.0, [cell] { cell->layer().setTransform(ui::Transform3D::identity()); });
}

// --- actions

void ShopEViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
    const size_t row = static_cast<size_t>(indexPath.row);
    // An index left stale by a changed list opens nothing.
    if (row >= souceArray_.size()) return;
    auto web = WebViewController::create();
    web->setIsShare(true);
    web->setUrl(pageAddress(souceArray_[row]->S_ssurl.value_or(""), Session::shopId.text("0")));
    web->setTitleLabText("商户推广");
    if (auto navigation = navigationController()) navigation->pushViewController(web, true);
}

void ShopEViewController::leftBarButtonPop() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}
