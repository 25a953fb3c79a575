#pragma once
#include "app/PopAndPushViewController.h"
#include "net/RequestGuard.h"
#include "platform/services/LocationServiceDelegate.h"
#include "platform/services/MapViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace services {
class LocationService;
class MapView;
}  // namespace services
namespace ui {
class Button;
}

// The shop's position: shows the device's position on a map and sends it to the back end,
// and, when opened from the settings, to the shop's point in the map cloud. Presented over
// the login screen (isLogin true) or pushed from the settings (isLogin false).
class MapViewController : public PopAndPushViewController,
                          public services::LocationServiceDelegate,
                          public services::MapViewDelegate {
public:
    enum ButtonTag { relocateTag = 0, confirmTag = 1, exitTag = 2 };
    static constexpr const char* kSucceededText = "获取地理位置成功";

    static std::shared_ptr<MapViewController> create();
    std::string className() const override { return "MapViewController"; }

    bool isLogin() const { return isLogin_; }
    void setIsLogin(bool on) { isLogin_ = on; }

    const std::shared_ptr<services::MapView>& mapView() const { return mapView_; }
    const std::shared_ptr<services::LocationService>& locService() const { return locService_; }
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    float latitude() const { return latitude_; }
    float longitude() const { return longitude_; }

    // --- ui::ViewController
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

    // --- services::LocationServiceDelegate
    void didUpdateUserLocation(const services::UserLocation& location) override;

    void btnClick(int tag);

private:
    void map();
    void button();
    void confirm();
    void updateMapCloud(const std::string& latitude, const std::string& longitude);
    void sendItude(const std::string& latitude, const std::string& longitude);
    void close();

    bool isLogin_ = false;
    std::shared_ptr<services::MapView> mapView_;
    std::shared_ptr<services::LocationService> locService_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    float latitude_ = 0;
    float longitude_ = 0;
    bool hasFix_ = false;
    RequestGuard confirming_;  // requests of the last 确认位置 still out
};
