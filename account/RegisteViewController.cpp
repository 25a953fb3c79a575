/*
 * Runs the shop registration screen. loadView builds a scrolling form of four bordered boxes of
 * labelled fields, and viewDidLoad styles them, restores any text kept across a memory warning,
 * and adds the agreement checkbox and register button below the last box. Tapping register checks
 * the agreement, the empty fields, both phone numbers and the password length before posting a
 * signed form. On success it presents a thanks screen and then tries to add the shop as a
 * map-cloud point, which needs the qrcode from the answer and a location fix. The point waits for
 * that fix for up to kFixWaitSeconds, while a delayed call keeps the controller alive.
 */
#include "account/RegisteViewController.h"
#include "net/Address.h"
#include "net/SignedForm.h"

#include "app/MapCloud.h"
#include "account/RegisterModel.h"
#include "account/ThanksViewController.h"
#include "app/MemoryWarning.h"
#include "app/StandardNavigationBar.h"
#include "app/Theme.h"
#include "app/UIColorHexString.h"
#include "app/WebViewController.h"
#include "net/CustomError.h"
#include "net/ErrorModel.h"
#include "net/Overlay.h"
#include "net/SecureHelper.h"
#include "net/StandardFailure.h"
#include "net/Tool.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Str.h"
#include "platform/services/LocationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StyledAlert.h"
#include "platform/ui/TextField.h"

#include <utility>

namespace {

constexpr double kRowHeight = 44;
constexpr double kLabelWidth = 95;
constexpr double kMargin = 10;
constexpr double kBoxGap = 10;

ui::Color boxGrey() { return ui::Color::rgb255(222, 222, 222); }

// Returns an empty string once the field is gone, so validation treats a released field as
// unfilled.
std::string textOf(const std::weak_ptr<ui::TextField>& field) {
    auto f = field.lock();
    return f ? f->text() : std::string();
}

struct Row {
    const char* label;
    const char* placeholder;
};

}  // namespace

std::shared_ptr<RegisteViewController> RegisteViewController::create() {
    return std::make_shared<RegisteViewController>();
}

RegisteViewController::~RegisteViewController() = default;

// Our stand-in for the screen's interface file: four bordered boxes of labelled fields.
void RegisteViewController::loadView() {
    ui::ViewController::loadView();
    auto root = viewIfLoaded();
    // The form scrolls so that the boxes and the button below them stay reachable on short
    // screens; cycleBtn sets its content size.
    form_ = ui::ScrollView::create(root->bounds());
    form_->setAutoresizingMask(ui::autoresizingFlexibleWidth | ui::autoresizingFlexibleHeight);
    form_->setShowsVerticalScrollIndicator(false);
    root->addSubview(form_);
    buildForm(*form_);
}

void RegisteViewController::buildForm(ui::View& root) {
    // Widths come from the main screen rather than from root, so the boxes are sized for the
    // screen width at the moment they are built.
    double w = ui::Screen::main().bounds().width();
    double boxWidth = w - 2 * kMargin;
    double y = kBoxGap;

    auto makeBox = [&](int rows) {
        // Rows are 44 high with a 1-point divider between them, so n rows need n*44 + (n-1): a
        // two-row box is 89 high. It starts at the running y, which then moves down by height plus
        // kBoxGap, so the first box spans 10 to 99 and the next starts at 109. Boxes must
        // therefore be made from top to bottom.
        double height = rows * kRowHeight + (rows - 1);
        auto box = ui::View::create(ui::Rect(kMargin, y, boxWidth, height));
        root.addSubview(box);
        y += height + kBoxGap;
        return box;
    };
    auto makeRow = [&](ui::View& box, int index, const Row& row, std::weak_ptr<ui::Label>& label,
                       std::weak_ptr<ui::TextField>& field) {
        // Row i starts at i*45, which leaves the 1-point gap at 44 that makeLine fills.
        double top = index * (kRowHeight + 1);
        auto l = ui::Label::create(ui::Rect(kMargin, top, kLabelWidth, kRowHeight));
        l->setFont(ui::Font::systemFont(15));
        l->setText(row.label);
        box.addSubview(l);
        // The field takes the rest of the box minus both margins: on a 320-point screen the box is
        // 300 wide and the field is 185 wide at x 105.
        auto f = ui::TextField::create(ui::Rect(kMargin + kLabelWidth, top, boxWidth - kLabelWidth - 2 * kMargin,
                                                kRowHeight));
        f->setFont(ui::Font::systemFont(15));
        f->setPlaceholder(row.placeholder);
        f->setClearButtonMode(ui::TextFieldViewMode::whileEditing);
        box.addSubview(f);
        // The members are weak, so they read as empty or null once the views are released.
        label = l;
        field = f;
    };
    // The divider is always placed at kRowHeight, so it only fits the gap after row 0; that works
    // because every box here has at most two rows.
    auto makeLine = [&](ui::View& box, std::weak_ptr<ui::View>& line) {
        auto l = ui::View::create(ui::Rect(0, kRowHeight, boxWidth, 1));
        box.addSubview(l);
        line = l;
    };

    auto box1 = makeBox(2);
    makeRow(*box1, 0, {"店铺名称", "请输入店铺名称"}, shopName_, shopNameTeF_);
    makeLine(*box1, line1_);
    makeRow(*box1, 1, {"店铺地址", "请输入店铺地址"}, addressLab_, addressTeF_);
    auto box2 = makeBox(2);
    makeRow(*box2, 0, {"负责人", "请输入负责人姓名"}, PersoninchargeLab_, personCharTeF_);
    makeLine(*box2, line2_);
    makeRow(*box2, 1, {"负责人电话", "请输入负责人手机号"}, personChareNumber_, personCharNumTef_);
    auto box3 = makeBox(2);
    makeRow(*box3, 0, {"登录手机号", "请输入登录手机号"}, shopNumberLab_, shopTeF_);
    makeLine(*box3, line3_);
    makeRow(*box3, 1, {"登录密码", "请输入6位数字密码"}, LoginMiMaLab_, LoginMiTeF_);
    // The promoter box has one row and no divider; its field is optional and is left out of the
    // required-field check in registerBtnClick.
    auto box4 = makeBox(1);
    makeRow(*box4, 0, {"推荐人(选填)", "请输入推荐人手机号"}, promoterLab_, promoterTextF_);
    view1_ = box1;
    view2_ = box2;
    view3_ = box3;
    view4_ = box4;
}

void RegisteViewController::viewDidLoad() {
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    view()->setBackgroundColor(UIColorHexString::colorwithHexString("eceff0"));
    // The bar callback captures a weak self, so a tap after the controller is gone does nothing.
    std::weak_ptr<RegisteViewController> weakSelf = sharedAs<RegisteViewController>();
    StandardNavigationBar::install(*this, "注册", [weakSelf] {
        if (auto s = weakSelf.lock()) s->leftBarButtonPop();
    });

    // The promoter field is not given this controller as its delegate, so the length limits below
    // are not applied to it.
    std::weak_ptr<ui::TextFieldDelegate> delegate = sharedAs<RegisteViewController>();
    for (auto& field : {shopNameTeF(), shopTeF(), addressTeF(), personCharTeF(), personCharNumTef(), LoginMiTeF()})
        if (field) field->setDelegate(delegate);

    // Location starts as soon as the view loads, so a fix may already be stored by the time
    // registration succeeds.
    map();

    for (auto& box : {view1_, view2_, view3_, view4_}) {
        if (auto b = box.lock()) {
            b->layer().setBorderWidth(1);
            b->layer().setBorderColor(boxGrey());
            b->layer().setCornerRadius(5);
            b->setClipsToBounds(true);
        }
    }
    for (auto& line : {line1_, line2_, line3_})
        if (auto l = line.lock()) l->setBackgroundColor(boxGrey());
    for (auto& label : {shopName_, personChareNumber_, PersoninchargeLab_, shopNumberLab_, LoginMiMaLab_})
        if (auto l = label.lock()) l->setBackgroundColor(ui::Color::whiteColor());
    for (auto& field : {shopNameTeF(), addressTeF(), personCharNumTef(), personCharTeF(), shopTeF(), LoginMiTeF()})
        if (field) field->setBackgroundColor(ui::Color::whiteColor());
    // The boxes' remaining parts (the address label, the promoter row) are white as well.
    for (auto& box : {view1_, view2_, view3_, view4_})
        if (auto b = box.lock()) b->setBackgroundColor(ui::Color::whiteColor());

    // Only the two phone fields and the password get a number pad, and the password alone is
    // masked.
    for (auto& field : {personCharNumTef(), shopTeF(), LoginMiTeF()})
        if (field) field->setKeyboardType(ui::KeyboardType::numberPad);
    if (auto f = LoginMiTeF()) f->setSecureTextEntry(true);
    // Clearing happens before the restore below, so promoter text kept across a memory warning
    // still comes back.
    if (auto f = promoterTextF()) f->setText("");
    auto fields = formFields();
    // keptTexts_ follows the formFields order and the loop stops at the shorter of the two;
    // clearing it afterwards means a later reload starts empty unless another warning fills it
    // again.
    for (size_t i = 0; i < keptTexts_.size() && i < fields.size(); ++i)
        if (auto f = fields[i]->lock()) f->setText(keptTexts_[i]);
    keptTexts_.clear();

    cycleBtn();
}

void RegisteViewController::cycleBtn() {
    double w = ui::Screen::main().bounds().width();
    // The gap is 40 on screens wider than 320 points and 20 otherwise. On a 320 screen the last
    // box ends at 351, so the checkbox sits at 371, the register button spans 421 to 461, and the
    // content height is 481.
    double g = w > 320 ? 40 : 20;
    auto box = view4();
    // Without the fourth box the controls start at the top of the form.
    double b = box ? box->frame().maxY() : 0;
    std::weak_ptr<RegisteViewController> weakSelf = sharedAs<RegisteViewController>();

    agreementBox_ = ui::Button::create(ui::Rect(10, b + g, 25, 25), ui::ButtonType::custom);
    agreementBox_->setBackgroundImage(ui::Image::named("circle"));
    agreementBox_->setBackgroundImage(ui::Image::named("circle_ok"), ui::ControlState::selected);
    agreementBox_->setSelected(isRead_);  // a rebuilt form shows the box as it counts
    agreementBox_->setAccessibilityIdentifier("agreementBox");
    agreementBox_->addTarget(weakSelf, [weakSelf](ui::Control&) {
        if (auto s = weakSelf.lock()) s->yueDuBtnClick();
    }, ui::ControlEvent::touchUpInside);
    form_->addSubview(agreementBox_);

    auto read = ui::Label::create(ui::Rect(42, b + g, 100, 30));
    read->setText("我已阅读并同意");
    read->setFont(ui::Font::systemFont(14));
    read->setTextColor(ui::Color::gray());
    read->setTextAlignment(ui::TextAlignment::left);
    form_->addSubview(read);

    auto link = ui::Button::create(ui::Rect(140, b + g, 100, 30), ui::ButtonType::custom);
    link->setTitle("Morvela协议");
    link->titleLabel()->setFont(ui::Font::systemFont(16));
    link->setTitleColor(Theme::accentColor());
    link->addTarget(weakSelf, [weakSelf](ui::Control&) {
        if (auto s = weakSelf.lock()) s->agreementBtnClick();
    }, ui::ControlEvent::touchUpInside);
    form_->addSubview(link);

    // The button sits one gap plus the 30-point agreement row below the checkbox line, with 9
    // points of margin on each side.
    registerButton_ = ui::Button::create(ui::Rect(9, b + 2 * g + 30, w - 18, 40), ui::ButtonType::custom);
    registerButton_->setTitle("注册");
    registerButton_->setTitleColor(ui::Color::whiteColor());
    registerButton_->setBackgroundColor(Theme::accentColor());
    registerButton_->layer().setCornerRadius(5);
    registerButton_->setClipsToBounds(true);
    registerButton_->addTarget(weakSelf, [weakSelf](ui::Control&) {
        if (auto s = weakSelf.lock()) s->registerBtnClick();
    }, ui::ControlEvent::touchUpInside);
    form_->addSubview(registerButton_);
    form_->setContentSize(ui::Size{w, registerButton_->frame().maxY() + g});
}

bool RegisteViewController::textFieldShouldChangeCharactersInRange(ui::TextField& field, size_t location, size_t,
                                                                   const std::string&) {
    // Only the start of the edit is compared with the limit: typing at position 11 (6 for the
    // password) or beyond is refused, while edits earlier in the text pass. The final values are
    // checked again in registerBtnClick.
    if (&field == shopTeF().get() || &field == personCharNumTef().get()) return location < kPhoneLength;
    if (&field == LoginMiTeF().get()) return location < kPasswordLength;
    return true;
}

void RegisteViewController::touchesBegan(const ui::Touches&) {
    if (auto v = viewIfLoaded()) v->endEditing(true);
}

void RegisteViewController::leftBarButtonPop() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void RegisteViewController::yueDuBtnClick() {
    isRead_ = !isRead_;
    if (agreementBox_) agreementBox_->setSelected(isRead_);
}

void RegisteViewController::agreementBtnClick() {
    auto navigation = navigationController();
    if (!navigation) return;
    auto web = WebViewController::create();
    web->setUrl(Address::backend("api/KXShopNews/11"));
    web->setTitleLabText("Morvela协议");
    navigation->pushViewController(web, true);
}

bool RegisteViewController::isValidateMobile(const std::string& text) { return base::Str::matches(text, kPhonePattern); }

void RegisteViewController::warn(const std::string& text) {
    ui::StyledAlert::show(view(), ui::StyledAlertStyle::warning, "温馨提示", text, "", "我知道了");
}

void RegisteViewController::registerBtnClick() {
    // The checks run in order and stop at the first failure, so only one warning shows: agreement
    // first, then the six required fields, then both phone numbers, then the password length.
    if (!isRead_) return warn("客官不可以,请阅读Morvela协议");
    for (auto& field : {shopNameTeF_, addressTeF_, personCharTeF_, personCharNumTef_, shopTeF_, LoginMiTeF_})
        if (textOf(field).empty()) return warn("主人日理万机,但不要漏填信息呦");
    if (!isValidateMobile(textOf(personCharNumTef_)) || !isValidateMobile(textOf(shopTeF_)))
        return warn("逗我玩呢?手机号错误");
    // Only the length is checked here, counted in UTF-16 units, so six characters of any kind
    // pass.
    if (base::Str::utf16Length(textOf(LoginMiTeF_)) != kPasswordLength) return warn("登录密码为六位数字");
    request();
}

void RegisteViewController::request() {
    // The login phone is used both to sign the form and as contactsphone, while shopphone carries
    // the person-in-charge number; companyname and paypass are sent empty.
    const std::string login = textOf(shopTeF_);
    auto form = SignedForm::forNumber(login)
                    .field("companyname", "")
                    .field("contactsname", textOf(personCharTeF_))
                    .field("contactsphone", login)
                    .field("password", SecureHelper::encryptWithContext(textOf(LoginMiTeF_)))
                    .field("paypass", "")
                    .field("promoter", textOf(promoterTextF_))
                    .field("shopaddress", textOf(addressTeF_))
                    .field("shopname", textOf(shopNameTeF_))
                    .field("shopphone", textOf(personCharNumTef_));
    signStr_ = form.sign();
    // The success callback holds a strong self, so the controller stays alive until the answer
    // arrives.
    auto self = sharedAs<RegisteViewController>();
    Tool::POST(Address::backend("api/Add"), view(), form.form(),
               [self](const base::Json& answer) { self->answered(answer); }, standardFailure());
}

void RegisteViewController::answered(const base::Json& answer) {
    // A failure answer shows its message, or an empty one when the message cannot be parsed, and
    // stops here without presenting anything.
    if (CustomError::isFailure(answer)) {
        auto error = ErrorModel::fromJson(answer);
        showError(error ? error->L_msg.value_or("") : std::string(), view());
        return;
    }
    auto model = RegisterModel::fromJson(answer);
    // A missing model or qrcode leaves qrcode empty, which thanksShown treats as no map point to
    // create.
    std::string qrcode = model ? model->R_qrcode.value_or("") : std::string();
    // The shop name and address are read now, while the fields still exist, and are passed into
    // the completion by value.
    std::string shopName = textOf(shopNameTeF_);
    std::string address = textOf(addressTeF_);
    showSuccess("注册成功");
    auto self = sharedAs<RegisteViewController>();
    presentViewController(ThanksViewController::create(), true, [self, qrcode, shopName, address] {
        self->thanksShown(qrcode, shopName, address);
    });
}

void RegisteViewController::thanksShown(const std::string& qrcode, const std::string& shopName,
                                        const std::string& address) {
    // Builds a fresh location service, replacing the one started in viewDidLoad, so a fix is
    // sought again.
    map();
    if (qrcode.empty()) {
        // Without the shop code the point could never be updated again.
        base::Log::write("map-cloud create skipped: the registration answer has no qrcode");
        return;
    }
    // Once any fix has arrived, hasFix_ stays true, so the point is sent at once using the last
    // stored position.
    pendingPoint_ = PendingPoint{qrcode, shopName, address};
    // A point at 0,0 would put the shop in the ocean: wait for a real position.
    if (hasFix_) return sendMapCloudCreate();
    // The give-up call holds the screen until the point is sent or given up: without a fix in
    // time the wait cannot keep it forever, and a loop that is reset lets it go with the call.
    auto hold = std::make_shared<std::shared_ptr<RegisteViewController>>(sharedAs<RegisteViewController>());
    keepAlive_ = hold;
    base::RunLoop::main().postDelayed(kFixWaitSeconds, [hold] {
        if (auto s = std::exchange(*hold, nullptr)) s->giveUpMapPoint();
    });
}

void RegisteViewController::giveUpMapPoint() {
    // Nothing is pending once the point was sent or already given up, so a late call does nothing.
    if (!pendingPoint_) return;
    base::Log::write("map-cloud create skipped: no location fix in time");
    pendingPoint_.reset();
    // Stopping the service means no fix can arrive later for this registration.
    if (locService_) locService_->stop();
}

void RegisteViewController::sendMapCloudCreate() {
    if (!pendingPoint_) return;
    // The point is copied and cleared before sending, so a second fix or a late give-up finds
    // nothing pending, and the create goes out at most once per registration.
    PendingPoint point = *pendingPoint_;
    pendingPoint_.reset();
    std::shared_ptr<RegisteViewController> self;  // the wait's hold, let go when this returns
    if (auto hold = keepAlive_.lock()) self = std::exchange(*hold, nullptr);
    base::Json fields = base::Json::object();
    fields["latitude"] = base::Str::shortest(latitude_);
    fields["longitude"] = base::Str::shortest(longitude_);
    fields["coord_type"] = "3";
    fields["bio"] = point.shopName;
    fields["shopCode"] = point.qrcode;
    fields["title"] = point.shopName;
    fields["address"] = point.address;
    fields["keyword"] = "手机店";
    fields["showPicture"] = "";
    // The answer is only logged; nothing on screen changes either way.
    MapCloud::create(fields, [](const base::Json& answer) { base::Log::format("responseObject---%@", answer); },
                     standardFailure());
}

void RegisteViewController::map() {
    // Each call builds a new service and drops the previous one; the delegate is a weak reference
    // to this controller.
    locService_ = services::LocationService::create();
    locService_->setDelegate(std::weak_ptr<services::LocationServiceDelegate>(sharedAs<RegisteViewController>()));
    locService_->start();
}

void RegisteViewController::didUpdateUserLocation(const services::UserLocation& location) {
    // Coordinates are narrowed to float when stored.
    longitude_ = static_cast<float>(location.coordinate.longitude);
    latitude_ = static_cast<float>(location.coordinate.latitude);
    // The first update is enough: the service stops, and sendMapCloudCreate sends only if a
    // registration is already waiting for the fix.
    hasFix_ = true;
    if (locService_) locService_->stop();
    sendMapCloudCreate();
}

void RegisteViewController::didReceiveMemoryWarning() {
    ui::ViewController::didReceiveMemoryWarning();
    std::vector<std::string> typed;
    // The texts are read before the view may be released, because afterwards the weak fields are
    // empty; they are kept only if the view was actually released.
    for (auto* field : formFields()) typed.push_back(textOf(*field));
    // The view built in its place starts empty: what was typed waits here for it.
    if (MemoryWarning::releaseViewIfOffScreen(*this)) keptTexts_ = std::move(typed);
    base::Log::write("注册内存警告");
}

// This order is the order in which keptTexts_ is saved and restored; the promoter field comes last
// and is the only one not required.
std::array<std::weak_ptr<ui::TextField>*, 7> RegisteViewController::formFields() {
    return {&shopNameTeF_, &addressTeF_, &personCharTeF_, &personCharNumTef_, &shopTeF_, &LoginMiTeF_, &promoterTextF_};
}
