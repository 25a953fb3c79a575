/*
 * Shows the shop's profile as seven editable rows and two password-reset rows in a grouped table
 * whose top inset holds a header picture and a round avatar, under a bar the screen draws itself.
 * Field edits reach rowEdited through each cell's block and mark the screen edited. Saving runs a
 * confirmation, the pay password and a signed POST, and only a good answer writes the settings
 * and, for name or address changes, the map cloud.
 */
#include "shop/ziLiaoViewController.h"

#include "app/MapCloud.h"
#include "app/MemoryWarning.h"
#include "app/PayPwdView.h"
#include "app/ReloginAlert.h"
#include "app/Router.h"
#include "net/Address.h"
#include "net/Overlay.h"
#include "net/SecureHelper.h"
#include "net/Session.h"
#include "net/SignedForm.h"
#include "net/StandardFailure.h"
#include "net/Tool.h"
#include "platform/base/Bundle.h"
#include "platform/base/Log.h"
#include "platform/base/WeakCallback.h"
#include "platform/services/ImageLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StyledAlert.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace {

constexpr const char* kAlertTitle = "温馨提示";
// The avatar's centre sits this far below the header's middle: at rest on a 667-point screen the
// header's centre is at y -111.2 in the table, so the avatar's y inside the header is 20 + 111.2 =
// 131.2.
constexpr double kAvatarBelowMiddle = 20;
constexpr double kBarHeight = 64;

ui::Size screenSize() { return ui::Screen::main().size(); }

// setting refers to a live Session value, so each configDataSource reads what is stored at that
// moment; numberPad picks the keyboard in cellForRowAtIndexPath and movesMapPoint sets isbaiDuYun_
// in rowEdited.
struct FieldRow {
    const char* label;
    const SessionText& setting;
    bool numberPad;
    bool movesMapPoint;  // the shop's public name and address live in the map cloud too
};

// Rows 0 to 6, in the order the screen shows them.
const FieldRow kRows[ziLiaoViewController::kFieldRows] = {
    {"店铺名称:", Session::shopname, false, true},
    {"店铺电话:", Session::shopphone, true, false},
    {"店铺地址:", Session::shopaddress, false, true},
    {"联系人:", Session::contactsname, false, false},
    {"金牌销售电话:", Session::goldsalesmanphone, true, false},
    {"金牌销售:", Session::goldsalesman, false, false},
    {"商户介绍:", Session::shopbio, false, false},
};

}  // namespace

std::shared_ptr<ziLiaoViewController> ziLiaoViewController::create() {
    return std::make_shared<ziLiaoViewController>();
}

ziLiaoViewController::~ziLiaoViewController() {
    keyboardObserver_.reset();
    base::Log::write("注销观察者");
}

// --- set-up

void ziLiaoViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);
    // Order matters: setupNav's updateBarGround needs tableView_ from setupTableView, and the
    // reload at the end needs the rows and the edit block already in place.
    setupTableView();
    configDataSource();
    setupTextFiledEvent();
    setupNav();
    view()->setBackgroundColor(ui::Color::whiteColor());
    tableView_->reloadData();
}

void ziLiaoViewController::setupTableView() {
    auto [w, h] = screenSize();
    rowCells_.clear();
    tableView_ = ui::TableView::create(ui::Rect(0, 0, w, h), ui::TableViewStyle::grouped);
    auto self = sharedAs<ziLiaoViewController>();
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    // The h/3 top inset leaves room for the header above the first row, and the offset of -h/3
    // shows it at rest; on a 667-point screen both are about 222.3.
    tableView_->setContentInset(ui::EdgeInsets{h / 3, 0, 0, 0});
    tableView_->setContentOffset(ui::Point{0, -h / 3});
    view()->addSubview(tableView_);

    imageBG_ = ui::ImageView::create(ui::Rect(0, -h / 3, w, h / 3));
    imageBG_->setImage(ui::Image::named("bg_header.jpg"));
    imageBG_->setContentMode(ui::ContentMode::scaleAspectFill);
    imageBG_->setClipsToBounds(true);
    imageBG_->setUserInteractionEnabled(true);
    tableView_->addSubview(imageBG_);

    // A radius of w/8, half the side, makes the square avatar a circle: 93.75 points across with
    // radius 46.875 on a 375-point screen.
    pictureImg_ = ui::ImageView::create(ui::Rect(0, 0, w / 4, w / 4));
    pictureImg_->layer().setCornerRadius(w / 8);
    pictureImg_->setClipsToBounds(true);
    imageBG_->addSubview(pictureImg_);
    centreAvatar();
    auto placeholder = ui::Image::named("avatar");
    const std::string picture = Session::picture.value();
    // No stored picture name means the placeholder alone; otherwise the loader is given the
    // backend image address together with the placeholder.
    if (picture.empty())
        pictureImg_->setImage(placeholder);
    else
        services::ImageLoader::shared().setImage(pictureImg_, Address::backend("Image/shoppic/" + picture),
                                                 placeholder);
}

void ziLiaoViewController::centreAvatar() {
    if (!imageBG_ || !pictureImg_) return;
    auto centre = imageBG_->center();
    pictureImg_->setCenter(ui::Point{centre.x, kAvatarBelowMiddle - centre.y});
}

void ziLiaoViewController::configDataSource() {
    rowArray_.clear();
    soueArray_.clear();
    // Each row seeds both its working string and its model with the stored value, so rowEdited
    // counts an edit only when the text differs from what was loaded or last edited.
    for (int row = 0; row < kFieldRows; ++row) {
        const auto& field = kRows[row];
        rowArray_.emplace_back(field.label);
        std::string value = field.setting.value();
        *workingSlot(row) = value;
        soueArray_.push_back(TextFModel{value});
    }
    keyboardObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        ui::Keyboard::willChangeFrameNotification, nullptr,
        base::WeakCallback::bind(sharedAs<ziLiaoViewController>(), &ziLiaoViewController::keyBoardFrameChanged));
}

void ziLiaoViewController::setupTextFiledEvent() {
    // One block serves every field row: the cell passes its field's tag, and rowEdited turns it
    // back into a row.
    starTextFildeBlock_ = base::WeakCallback::bind(sharedAs<ziLiaoViewController>(), &ziLiaoViewController::rowEdited);
}

void ziLiaoViewController::setupNav() {
    const double w = screenSize().width;
    // The buttons' handlers hold the controller weakly and do nothing once it is gone.
    std::weak_ptr<ziLiaoViewController> weakSelf = sharedAs<ziLiaoViewController>();

    // The bar's texts are white on the header's picture: scrolled up (a row lifted above the
    // keyboard), the header would take that ground away and pass the avatar and the white rows
    // under them. The bar keeps the top of the picture as it lies at rest.
    barGround_ = ui::View::create(ui::Rect(0, 0, w, kBarHeight));
    barGround_->setClipsToBounds(true);
    auto picture = ui::ImageView::create(ui::Rect(0, 0, w, screenSize().height / 3));
    picture->setImage(ui::Image::named("bg_header.jpg"));
    picture->setContentMode(ui::ContentMode::scaleAspectFill);
    barGround_->addSubview(picture);
    view()->addSubview(barGround_);
    updateBarGround();

    auto back = ui::Button::create(ui::Rect(0, 0, 64, 64), ui::ButtonType::custom);
    back->setImage(ui::Image::named("icon_10_left"));
    back->addTarget(weakSelf, [weakSelf](ui::Control&) {
        if (auto self = weakSelf.lock()) self->leftBarButtonPop();
    }, ui::ControlEvent::touchUpInside);
    view()->addSubview(back);

    auto save = ui::Button::create(ui::Rect(w - 64, 0, 64, 64), ui::ButtonType::custom);
    save->setTitle("保存");
    save->titleLabel()->setFont(ui::Font::systemFont(14));
    save->addTarget(weakSelf, [weakSelf](ui::Control&) {
        if (auto self = weakSelf.lock()) self->baoCunBtnClick();
    }, ui::ControlEvent::touchUpInside);
    view()->addSubview(save);

    auto title = ui::Label::create(ui::Rect(w / 2 - 50, 0, 100, 64));
    title->setFont(ui::Font::systemFont(15));
    title->setTextColor(ui::Color::whiteColor());
    title->setTextAlignment(ui::TextAlignment::center);
    title->setText("我的资料");
    view()->addSubview(title);
}

void ziLiaoViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The screen draws its own bar, so the navigation bar is hidden without animation.
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    // Restores the full-screen frame that keyBoardFrameChanged may have shortened.
    if (tableView_) tableView_->setFrame(ui::Screen::main().bounds());
    // The screen fits its table to the keyboard itself.
    auto& keyboard = ui::KeyboardManager::shared();
    keyboard.setEnableAutoToolbar(false);
    keyboard.setEnable(false);
}

void ziLiaoViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    auto& keyboard = ui::KeyboardManager::shared();
    keyboard.setEnableAutoToolbar(true);
    keyboard.setEnable(true);
}

void ziLiaoViewController::didReceiveMemoryWarning() {
    ui::ViewController::didReceiveMemoryWarning();
    MemoryWarning::apply(*this, "资料内存警告");
}

// --- the rows

const std::string& ziLiaoViewController::workingValue(int row) const {
    // An out-of-range row gets this empty string instead of a dangling reference; the const_cast
    // only reaches workingSlot, which changes nothing.
    static const std::string none;
    auto* slot = const_cast<ziLiaoViewController*>(this)->workingSlot(row);
    return slot ? *slot : none;
}

std::string* ziLiaoViewController::workingSlot(int row) {
    // Slot i belongs to kRows[i], e.g. row 2 to shopaddr_; storeProfile follows the same pairing,
    // so reordering one means reordering the other.
    std::string* slots[kFieldRows] = {&shopName_, &shopnumber_, &shopaddr_, &cname_, &salenumber_, &salename_, &shopinfo_};
    return row >= 0 && row < kFieldRows ? slots[row] : nullptr;
}

// Seven field rows plus the pay-password row 7 and the login-password row 8.
int ziLiaoViewController::numberOfRowsInSection(ui::TableView&, int) { return kFieldRows + 2; }

std::optional<double> ziLiaoViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    // Every row is a thirteenth of the screen height, about 51.3 points on a 667-point screen,
    // which the cell's field frame is sized to.
    return screenSize().height / 13;
}

std::shared_ptr<ui::TableViewCell> ziLiaoViewController::cellForRowAtIndexPath(ui::TableView&,
                                                                              const ui::IndexPath& indexPath) {
    const int row = indexPath.row;
    // A row outside 0 to 8 gets a fresh blank cell that is not kept.
    if (row < 0 || row >= kFieldRows + 2) return ui::TableViewCell::create();
    rowCells_.resize(kFieldRows + 2);
    if (row >= kFieldRows) {
        auto& cell = rowCells_[row];
        if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::value1);
        cell->textLabel()->setText(row == kPayPasswordRow ? "重置提现密码" : "重置登录密码");
        cell->textLabel()->setFont(ui::Font::systemFont(14));
        cell->setAccessoryType(ui::TableViewCellAccessoryType::disclosureIndicator);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<ZiLiaoTableViewCell>(rowCells_[row]);
    if (!cell) {
        // Kept in rowCells_ and handed back on each call, so the table is given the same cell for
        // this row every time.
        cell = ZiLiaoTableViewCell::create(ui::TableViewCellStyle::defaultStyle, "");
        rowCells_[row] = cell;
    }
    // The table may ask before the rows are read from the settings.
    const bool configured = row < static_cast<int>(soueArray_.size()) && row < static_cast<int>(rowArray_.size());
    cell->textLabel()->setText(configured ? rowArray_[row] : std::string());
    cell->textLabel()->setFont(ui::Font::systemFont(14));
    auto field = cell->inputTextField();
    // Tag is 100 + row, e.g. 104 for row 4; rowEdited subtracts kTagBase to get the row back.
    field->setTag(kTagBase + row);
    field->setText(configured ? soueArray_[row].inPutTextF : std::string());
    field->setTextAlignment(ui::TextAlignment::right);
    field->setKeyboardType(kRows[row].numberPad ? ui::KeyboardType::numberPad : ui::KeyboardType::defaultType);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::disclosureIndicator);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    cell->setStarTextFildeBlock(starTextFildeBlock_);
    return cell;
}

void ziLiaoViewController::rowEdited(int tag, const std::string& text) {
    // Tag 105 gives row 5; tags outside the field rows, or an edit before configDataSource filled
    // soueArray_, are ignored.
    const int row = tag - kTagBase;
    if (row < 0 || row >= kFieldRows || row >= static_cast<int>(soueArray_.size())) return;
    soueArray_[row].inPutTextF = text;
    std::string* working = workingSlot(row);
    // Only a real change marks the screen edited; a change to row 0 or 2, the name or the address,
    // also marks the map-cloud point for update after saving.
    if (*working != text) {
        if (row >= 3) base::Log::format("index等于%d", row);
        isEndit_ = true;
        if (kRows[row].movesMapPoint) isbaiDuYun_ = true;
        *working = text;
    }
    if (tableView_) tableView_->reloadData();
}

void ziLiaoViewController::didSelectRow(ui::TableView&, const ui::IndexPath& indexPath) {
    // Only the two reset rows react; field rows are edited in place.
    if (indexPath.row != kPayPasswordRow && indexPath.row != kLoginPasswordRow) return;
    const bool payPassword = indexPath.row == kPayPasswordRow;
    auto reset = Router::shared().passwordReset(payPassword, payPassword ? "重置提现密码" : "重置登录密码");
    auto navigation = navigationController();
    if (reset && navigation) navigation->pushViewController(reset, true);
}

// The header stays between the top of the screen and the first row while the table is pulled down.
void ziLiaoViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    updateBarGround();
    if (!imageBG_) return;
    const double third = screenSize().height / 3;
    // o is how far the table is pulled past rest: pulled down 50 on a 667-point screen,
    // contentOffset.y is -272.3 and o is -50, so the header becomes 272.3 high from y -272.3,
    // bottom on the first row; at o of 0 or more the frame is left as it is.
    const double o = scrollView.contentOffset().y + third;
    if (o >= 0) return;
    auto frame = imageBG_->frame();
    imageBG_->setFrame(ui::Rect(frame.x(), o - third, frame.width(), third - o));
    centreAvatar();
}

// Shown once the header's top has risen above the screen's; at rest and pulled down the header
// itself lies under the bar.
void ziLiaoViewController::updateBarGround() {
    if (!barGround_ || !tableView_) return;
    // The header's top on screen: at rest 0 - (-222.3) - 222.3 = 0, so hidden; scrolled up 30, the
    // offset is -192.3 and the top -30, so shown.
    const double headerTop = tableView_->frame().y() - tableView_->contentOffset().y - screenSize().height / 3;
    barGround_->setHidden(headerTop >= 0);
}

void ziLiaoViewController::scrollViewWillBeginDecelerating(ui::ScrollView&) {
    // Ending editing here lets the edited field's block record its text before the rows scroll on.
    if (auto v = viewIfLoaded()) v->endEditing(true);
}

// The table ends where the keyboard begins.
void ziLiaoViewController::keyBoardFrameChanged(const base::Notification& note) {
    if (!tableView_) return;
    const auto& info = note.userInfo;
    if (!info.is_object() || !info.contains("endFrame")) return;
    const auto& end = info["endFrame"];
    // Only a four-element endFrame whose element 1 is a number is used, that element as the
    // keyboard's top; a missing duration falls back to the keyboard's default.
    if (!end.is_array() || end.size() != 4 || !end[1].is_number()) return;
    const double top = end[1].get<double>();
    const double duration = info.contains("duration") && info["duration"].is_number()
                                ? info["duration"].get<double>()
                                : ui::Keyboard::animationDuration;
    auto table = tableView_;
    // The row being edited stays above the keyboard: a row the shorter table no longer shows
    // would leave the window and end its editing.
    if (auto row = editingRow()) {
        const auto rect = table->rectForRow(ui::IndexPath{0, *row});
        const double offset = table->contentOffset().y;
        // With the keyboard top at 400 and the edited row's bottom at 450, an offset of -222.3
        // shows only up to 177.7, so the offset becomes 450 - 400 = 50.
        if (rect.maxY() > offset + top) table->setContentOffset(ui::Point{0, rect.maxY() - top});
    }
    const double width = screenSize().width;
    ui::View::animate(duration, 0, ui::AnimationCurve::easeOut,
                      [table, width, top] { table->setFrame(ui::Rect(0, 0, width, top)); });
}

std::optional<int> ziLiaoViewController::editingRow() const {
    for (int row = 0; row < static_cast<int>(rowCells_.size()) && row < kFieldRows; ++row) {
        auto cell = std::dynamic_pointer_cast<ZiLiaoTableViewCell>(rowCells_[row]);
        if (cell && cell->inputTextField()->isEditing()) return row;
    }
    return std::nullopt;
}

// --- saving

void ziLiaoViewController::baoCunBtnClick() {
    auto screen = view();
    // A row still being edited reaches the handler first.
    screen->endEditing(true);
    // With no recorded change only a notice is shown and nothing is sent.
    if (!isEndit_) {
        ui::StyledAlert::show(screen, ui::StyledAlertStyle::warning, kAlertTitle, "宝宝检测不到资料变动", "", "我知道了");
        return;
    }
    std::weak_ptr<ziLiaoViewController> weakSelf = sharedAs<ziLiaoViewController>();
    ui::StyledAlert::show(screen, ui::StyledAlertStyle::warning, kAlertTitle, "主人,要修改资料吗?", "取消", "确定",
                          [weakSelf](int index) {
                              if (index != ui::StyledAlert::confirmIndex) return;
                              if (auto self = weakSelf.lock()) self->askForPayPassword();
                          });
}

void ziLiaoViewController::askForPayPassword() {
    PayPwdView::showIn(view(), std::weak_ptr<PayPwdViewDelegate>(sharedAs<ziLiaoViewController>()), true);
}

void ziLiaoViewController::eachInputPwd(PayPwdView&, const std::string&) {
    // A pay password's digits never go into the log.
    base::Log::format("这次输入的是:%@", "*");
}

void ziLiaoViewController::finaInputPwd(PayPwdView&, const std::string& surePwd) {
    // The back end checks this request against one fixed sample number's key, whoever signs in.
    auto form = SignedForm::forNumber(base::Bundle::main().stringForKey(kSigningNumberKey))
                    .field("cname", cname_)
                    .field("paypass", SecureHelper::encryptWithContext(surePwd))
                    .field("jpname", salename_)
                    .field("jpnumber", salenumber_)
                    .field("addr", shopaddr_)
                    .field("shopname", shopName_)
                    .field("info", shopinfo_)
                    .field("cnumber", shopnumber_)
                    .field("token", Session::token.value());
    // The form carries the working strings, not soueArray_, and the pay password only after
    // encryption; the signature is kept for signStr().
    signStr_ = form.sign();
    // The strong capture keeps the controller until the answer arrives, even if the screen is
    // popped meanwhile.
    auto self = sharedAs<ziLiaoViewController>();
    Tool::POST(Address::backend("api/KXShopUpdate"), view(), form.form(),
               [self](const base::Json& answer) { self->profileAnswered(answer); }, standardFailure());
}

void ziLiaoViewController::profileAnswered(const base::Json& answer) {
    auto screen = view();
    // An answer goodAnswer rejects ends here, before any setting is written.
    if (!ReloginAlert::goodAnswer(answer, screen, screen)) return;
    showSuccess("修改资料成功", screen);
    storeProfile();
    isEndit_ = true;
    // Only now: a refused update must not move the shop's public name and address.
    if (isbaiDuYun_) updateMapCloud();
    if (tableView_) tableView_->reloadData();
}

void ziLiaoViewController::storeProfile() {
    Session::shopname.set(shopName_);
    Session::shopphone.set(shopnumber_);
    Session::shopaddress.set(shopaddr_);
    Session::contactsname.set(cname_);
    Session::goldsalesmanphone.set(salenumber_);
    Session::goldsalesman.set(salename_);
    Session::shopbio.set(shopinfo_);
}

void ziLiaoViewController::updateMapCloud() {
    // The point is keyed by the shop's qrcode value and carries the working address and name; its
    // answer is ignored.
    base::Json fields = {{"shopCode", Session::qrcode.value()}, {"address", shopaddr_}, {"title", shopName_}};
    MapCloud::update(fields, [](const base::Json&) {}, standardFailure());
}

// --- actions

void ziLiaoViewController::leftBarButtonPop() {
    // Ending editing can run the edit block and reload the table; keep holds the controller until
    // the pop returns.
    auto keep = sharedAs<ziLiaoViewController>();
    if (auto v = viewIfLoaded()) v->endEditing(true);
    if (auto navigation = navigationController()) navigation->popViewController(true);
}
