#pragma once
#include "platform/base/Json.h"
#include "platform/services/LocationServiceDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"

namespace ui {
class ScrollView;
}

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace services {
class LocationService;
}
namespace ui {
class Button;
class Label;
class TextField;
}  // namespace ui

// Registers a new shop: the form, the signed "api/Add", the thanks page and the shop's point in
// the map cloud at the device's first location fix.
class RegisteViewController : public ui::ViewController,
                              public ui::TextFieldDelegate,
                              public services::LocationServiceDelegate {
public:
    static constexpr const char* kPhonePattern = R"(^((13[0-9])|(15[^4,\D])|(18[0,0-9]))\d{8}$)";
    static constexpr size_t kPhoneLength = 11;
    static constexpr size_t kPasswordLength = 6;
    // How long the map point waits for the first location fix, as long as the location service would.
    static constexpr double kFixWaitSeconds = 60;

    static std::shared_ptr<RegisteViewController> create();
    ~RegisteViewController() override;
    std::string className() const override { return "RegisteViewController"; }

    // The "interface file" outlets.
    std::shared_ptr<ui::View> view1() const { return view1_.lock(); }
    std::shared_ptr<ui::View> view4() const { return view4_.lock(); }
    std::shared_ptr<ui::TextField> shopNameTeF() const { return shopNameTeF_.lock(); }
    std::shared_ptr<ui::TextField> addressTeF() const { return addressTeF_.lock(); }
    std::shared_ptr<ui::TextField> personCharTeF() const { return personCharTeF_.lock(); }
    std::shared_ptr<ui::TextField> personCharNumTef() const { return personCharNumTef_.lock(); }
    std::shared_ptr<ui::TextField> shopTeF() const { return shopTeF_.lock(); }
    std::shared_ptr<ui::TextField> LoginMiTeF() const { return LoginMiTeF_.lock(); }
    std::shared_ptr<ui::TextField> promoterTextF() const { return promoterTextF_.lock(); }

    const std::shared_ptr<ui::Button>& agreementBox() const { return agreementBox_; }
    const std::shared_ptr<ui::Button>& registerButton() const { return registerButton_; }
    bool isRead() const { return isRead_; }
    float latitude() const { return latitude_; }
    float longitude() const { return longitude_; }
    const std::string& signStr() const { return signStr_; }
    const std::shared_ptr<services::LocationService>& locationService() const { return locService_; }

    // --- ui::ViewController
    void loadView() override;
    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;
    void touchesBegan(const ui::Touches& touches) override;

    // --- ui::TextFieldDelegate: the field limits
    bool textFieldShouldChangeCharactersInRange(ui::TextField& field, size_t location, size_t length,
                                                const std::string& replacement) override;

    // --- services::LocationServiceDelegate
    void didUpdateUserLocation(const services::UserLocation& location) override;

    void yueDuBtnClick();
    void agreementBtnClick();
    void registerBtnClick();
    static bool isValidateMobile(const std::string& text);
    // A fresh location service with this screen as delegate.
    void map();
    void leftBarButtonPop();

private:
    void buildForm(ui::View& root);
    void cycleBtn();
    void request();
    void answered(const base::Json& answer);
    void thanksShown(const std::string& qrcode, const std::string& shopName, const std::string& address);
    void sendMapCloudCreate();
    void giveUpMapPoint();
    void warn(const std::string& text);
    // The seven fields in the form's order.
    std::array<std::weak_ptr<ui::TextField>*, 7> formFields();

    std::weak_ptr<ui::View> view1_, view2_, view3_, view4_;
    // Holds the whole form, so that a short screen scrolls to the register button.
    std::shared_ptr<ui::ScrollView> form_;
    std::weak_ptr<ui::View> line1_, line2_, line3_;
    std::weak_ptr<ui::Label> shopName_, addressLab_, PersoninchargeLab_, personChareNumber_, shopNumberLab_,
        LoginMiMaLab_, promoterLab_;
    std::weak_ptr<ui::TextField> shopNameTeF_, addressTeF_, personCharTeF_, personCharNumTef_, shopTeF_, LoginMiTeF_,
        promoterTextF_;

    std::shared_ptr<ui::Button> agreementBox_;
    std::shared_ptr<ui::Button> registerButton_;
    std::shared_ptr<services::LocationService> locService_;
    bool isRead_ = false;
    float latitude_ = 0;
    float longitude_ = 0;
    bool hasFix_ = false;
    std::string signStr_;
    // The texts of a form a memory warning dropped, for the one built next.
    std::vector<std::string> keptTexts_;
    // The create waiting for the first fix: shop code, name, address.
    struct PendingPoint {
        std::string qrcode, shopName, address;
    };
    std::optional<PendingPoint> pendingPoint_;
    // The hold of the wait for a fix (see thanksShown), owned by the give-up call.
    std::weak_ptr<std::shared_ptr<RegisteViewController>> keepAlive_;
};
