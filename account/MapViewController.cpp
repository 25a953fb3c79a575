/*
 * Runs the shop-position screen: it starts a map and the location service, and enables the confirm
 * button on the first fix. Confirming sends the fix as text to api/Itude and, outside the login
 * flow, to the map cloud. The first update stops the service, and 重新定位 starts it again. Both
 * requests take passes from one RequestGuard, so further confirms are ignored until each request's
 * answer or failure handler releases its pass.
 */
#include "account/MapViewController.h"
#include "app/AnswerScreen.h"
#include "app/ReloginAlert.h"
#include "net/Address.h"
#include "net/Session.h"

#include "app/MapChangeModel.h"
#include "app/MapCloud.h"
#include "app/MemoryWarning.h"
#include "net/CustomError.h"
#include "net/ErrorModel.h"
#include "net/Overlay.h"
#include "net/Tool.h"
#include "platform/base/Log.h"
#include "platform/base/Str.h"
#include "platform/services/LocationService.h"
#include "platform/services/MapView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// Name and length of the transition handed to popNextWithType when the map closes outside the
// login flow.
constexpr const char* kTransition = "rippleEffect";
constexpr double kTransitionDuration = 1.0;
constexpr double kDisabledAlpha = 0.7;

}  // namespace

std::shared_ptr<MapViewController> MapViewController::create() { return std::make_shared<MapViewController>(); }

void MapViewController::viewDidLoad() {
    PopAndPushViewController::viewDidLoad();
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::defaultStyle);
    map();
    button();
}

void MapViewController::map() {
    auto bounds = ui::Screen::main().bounds();
    // A full-screen map at zoom 16; the buttons are added over it afterwards.
    mapView_ = services::MapView::create(ui::Rect(0, 0, bounds.width(), bounds.height()));
    mapView_->setDelegate(std::weak_ptr<services::MapViewDelegate>(sharedAs<MapViewController>()));
    mapView_->setZoomLevel(16);
    view()->addSubview(mapView_);

    locService_ = services::LocationService::create();
    locService_->setDelegate(std::weak_ptr<services::LocationServiceDelegate>(sharedAs<MapViewController>()));
    // Fixes arrive in didUpdateUserLocation.
    locService_->start();
}

void MapViewController::button() {
    double w = ui::Screen::main().size().width;
    double h = ui::Screen::main().size().height;
    const char* titles[] = {"重新定位", "确认位置", "退出"};
    std::weak_ptr<MapViewController> weakSelf = sharedAs<MapViewController>();
    buttons_.clear();  // a view released on a memory warning is built again
    for (int i = 0; i < 3; ++i) {
        // On a 375-point-wide screen each button is 111.67 wide, at x 10, 131.67 and 253.33, with
        // 10 points between them, at four fifths of the height.
        double width = (w - 40) / 3;
        auto btn = ui::Button::create(ui::Rect(10 * (i + 1) + i * width, 4 * h / 5, width, h / 12),
                                      ui::ButtonType::custom);
        btn->setBackgroundImage(ui::Image::named("btn_02_middle"));
        btn->setTitle(titles[i]);
        // The tag equals the ButtonTag value, and the handler passes the same i to btnClick.
        btn->setTag(i);
        btn->addTarget(weakSelf, [weakSelf, i](ui::Control&) {
            if (auto self = weakSelf.lock()) self->btnClick(i);
        }, ui::ControlEvent::touchUpInside);
        view()->addSubview(btn);
        buttons_.push_back(btn);
    }
    // Until the first fix there is no position to send: confirming then would move the shop to 0,0.
    buttons_[confirmTag]->setUserInteractionEnabled(hasFix_);
    buttons_[confirmTag]->setAlpha(hasFix_ ? 1.0 : kDisabledAlpha);
}

void MapViewController::didUpdateUserLocation(const services::UserLocation& location) {
    // Kept as floats; confirm sends the shortest text of these same floats.
    longitude_ = static_cast<float>(location.coordinate.longitude);
    latitude_ = static_cast<float>(location.coordinate.latitude);
    base::Log::format("longitude---%@ latitude---%@", longitude_, latitude_);
    if (mapView_) {
        mapView_->setCenterCoordinate(location.coordinate);
        mapView_->setShowsUserLocation(true);
        mapView_->updateLocationData(location);
    }
    // One fix is enough: the service stays stopped until 重新定位 starts it again.
    if (locService_) locService_->stop();
    hasFix_ = true;
    // A fix may arrive before button() has built the buttons; in that case button() reads hasFix_
    // itself.
    if (buttons_.size() > confirmTag) {
        buttons_[confirmTag]->setUserInteractionEnabled(true);
        buttons_[confirmTag]->setAlpha(1.0);
    }
}

void MapViewController::btnClick(int tag) {
    switch (tag) {
        case relocateTag:
            if (locService_) locService_->start();
            break;
        case confirmTag:
            confirm();
            break;
        case exitTag:
            close();
            break;
        default:
            break;
    }
}

void MapViewController::confirm() {
    // One confirmation at a time: the map-cloud answer may come long after the Itude one.
    if (!hasFix_ || confirming_.busy()) return;
    // The floats' own shortest text, so the back end gets exactly the position that was shown.
    std::string longitude = base::Str::shortest(longitude_);
    std::string latitude = base::Str::shortest(latitude_);
    base::Log::format("longitude---%@", longitude);
    base::Log::format("latitude---%@", latitude);
    // In the login flow only api/Itude gets the position.
    if (!isLogin_) updateMapCloud(latitude, longitude);
    sendItude(latitude, longitude);
}

void MapViewController::updateMapCloud(const std::string& latitude, const std::string& longitude) {
    std::string qrcode = Session::qrcode.value();
    // Without a shop code only the map-cloud update is skipped; sendItude still runs.
    if (qrcode.empty()) {
        base::Log::write("map-cloud update skipped: no shop code stored");
        return;
    }
    base::Json fields = {{"shopCode", qrcode}, {"latitude", latitude}, {"longitude", longitude}, {"coord_type", "3"}};
    auto self = sharedAs<MapViewController>();
    // Each request takes its own pass; the answer releases it first thing, and
    // RequestGuard::failure releases it on failure.
    auto pass = confirming_.enter();
    MapCloud::update(fields, [self, pass](const base::Json& answer) {
        pass->release();
        base::Log::format("修改定位---%@", answer);
        auto model = MapChangeModel::fromJson(answer);
        // Status "0" closes the map with the transition. Any other status, or an unreadable
        // answer, shows the message, which may be empty.
        if (model && model->M_status.value_or("") == "0") {
            self->popNextWithType(kTransition, "", kTransitionDuration);
        } else {
            showError(model ? model->M_message.value_or("") : std::string());
        }
    }, RequestGuard::failure(pass));
}

void MapViewController::sendItude(const std::string& latitude, const std::string& longitude) {
    // Without a stored id nothing is sent and no pass is taken.
    auto shopId = Session::shopId.value();
    if (!shopId) {
        base::Log::write("api/Itude skipped: no shop id stored");
        return;
    }
    base::Json fields = {{"shopid", *shopId}, {"longitude", longitude}, {"latitude", latitude}};
    auto self = sharedAs<MapViewController>();
    auto pass = confirming_.enter();
    Tool::POST(Address::backend("api/Itude"), view(), fields, [self, pass](const base::Json& answer) {
        pass->release();
        // The map-cloud answer may have closed the map already.
        auto shownIn = AnswerScreen::viewOf(self);
        auto reply = CustomError::check(answer, shownIn);
        if (reply.loginExpired) {
            // An expired login offers the login again over whichever view AnswerScreen returns.
            ReloginAlert::showLoginAgain(shownIn);
            return;
        }
        if (reply.error) {
            // The reply check keeps "no data" silent; the merchant must still learn the
            // position was not taken.
            auto error = ErrorModel::fromJson(answer);
            std::string message = error ? error->L_msg.value_or("") : std::string();
            // Only the no-data message is shown here; the reply check has already handled other
            // errors.
            if (CustomError::isNoDataMessage(message)) showError(message);
            return;
        }
        showSuccess(kSucceededText);
        // Success calls dismissViewController in both flows.
        self->dismissViewController(true);
    }, RequestGuard::failure(pass));
}

// Exit sends nothing and does not wait for requests still out.
void MapViewController::close() {
    if (isLogin_)
        dismissViewController(true);
    else
        popNextWithType(kTransition, "", kTransitionDuration);
}

void MapViewController::viewWillDisappear(bool animated) {
    PopAndPushViewController::viewWillDisappear(animated);
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::lightContent);
}

void MapViewController::didReceiveMemoryWarning() {
    PopAndPushViewController::didReceiveMemoryWarning();
    MemoryWarning::apply(*this, "地图内存警告");
}
