/*
 * Exercises the shop profile editing screen: seven editable rows filled from user defaults, a
 * confirmation alert, a pay-password pad, and a signed update request. When the update is accepted
 * and the name or address changed, a map point update follows it. The fixture seeds the defaults,
 * registers successful answers for both endpoints, and turns the shared keyboard manager and its
 * toolbar on; the destructor resets the manager afterwards. Helpers tap the real fields, type, end
 * editing, and walk through the whole save flow. The tests then check the stub server's recorded
 * requests, the screen's working values and change flag, the Session values, the layout and the
 * log.
 */
#include "account/PassAgainViewController.h"
#include "app/PayPwdView.h"
#include "app/Router.h"
#include "platform/services/ImageLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StyledAlert.h"
#include "platform/ui/Surface.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "shop/ziLiaoViewController.h"
#include "tests/account/AccountSigning.h"
#include "tests/support/MerchantScreensFixture.h"
#include "tests/support/PhoneSizes.h"

#include <algorithm>

namespace {

// The profile update endpoint; each confirmed save with a password sends one request here.
constexpr const char* kUpdate = "/api/KXShopUpdate";
// The map point endpoint, which is called only after an accepted update that changed the name or
// the address.
constexpr const char* kMapUpdate = "/geodata/v3/poi/update";
// The number whose key signs every profile update, whoever is signed in.
const std::string kSampleNumber = "13800138000";
// The signed-in number, stored as userName; the signing test replaces it to show that the key does
// not follow it.
const std::string kOwnNumber = "13912345678";
// Typed digit by digit on the pad; the request carries only its cipher.
const std::string kPayPassword = "654321";
// The update's field for each row.
const char* const kFieldNames[] = {"shopname", "cnumber", "addr", "cname", "jpnumber", "jpname", "info"};

class ShopProfileTest : public MerchantScreensFixture {
protected:
    // The screen builds its rows from these defaults, so they are written and synchronized before
    // any test pushes it.
    ShopProfileTest() {
        auto& d = base::UserDefaults::standard();
        d.setString("userName", kOwnNumber);
        d.setString("shopaddress", "汉口路1号");
        d.setString("contactsname", "王五");
        d.setString("goldsalesmanphone", "13900000000");
        d.setString("goldsalesman", "李四");
        d.setString("shopbio", "老字号");
        d.synchronize();
        server().on("POST", kUpdate, StubServer::Reply::json(good({{"msg", "修改资料成功"}})));
        server().on("POST", kMapUpdate, StubServer::Reply::json({{"status", 0}, {"message", "成功"}}));
        // Turned on here so PictureAndKeyboardManagerFollowTheScreen can see the screen switch
        // both off while shown and back on after it leaves.
        ui::KeyboardManager::shared().setEnable(true);
        ui::KeyboardManager::shared().setEnableAutoToolbar(true);
    }
    ~ShopProfileTest() override { ui::KeyboardManager::shared().reset(); }

    // On later calls it pops back to the existing root rather than adding a new one, so loops do
    // not stack profiles. Clearing the requests leaves only what the test itself causes; passing
    // false keeps the picture fetch made while loading.
    void showProfile(bool forgetRequests = true) {
        if (!root) {
            root = ui::ViewController::create();
            showInNavigation(root);
        } else {
            rootNavigation()->popToRootViewController(false);
        }
        profile = ziLiaoViewController::create();
        rootNavigation()->pushViewController(profile, false);
        ASSERT_TRUE(Succeeded(idle()));
        if (forgetRequests) server().clearRequests();
    }

    // Returns null when the row has no profile cell, for example a row that is not built.
    std::shared_ptr<ui::TextField> field(int row) const {
        auto cell = std::dynamic_pointer_cast<ZiLiaoTableViewCell>(
            profile->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, row}));
        return cell ? cell->inputTextField() : nullptr;
    }

    // A real tap on the row's field, then the new text, keyboard still up.
    void typeInto(int row, const std::string& text) {
        auto f = field(row);
        ASSERT_TRUE(f) << row;
        // The field's bounds are converted to window coordinates, so the tap goes through the real
        // hit test rather than being set programmatically.
        auto frame = f->convertRectTo(f->bounds(), nullptr);
        ASSERT_TRUE(Succeeded(tapAt(frame.midX(), frame.midY())));
        ASSERT_TRUE(f->isEditing()) << row;
        // Clears the old text first; an empty string leaves the field blank, which is how the bio
        // row gets emptied.
        ASSERT_TRUE(Succeeded(erase()));
        if (!text.empty()) { ASSERT_TRUE(Succeeded(type(text))); }
    }
    void editRow(int row, const std::string& text) {
        typeInto(row, text);
        // Ending the edit with done is what writes the text into the working value and the change
        // flag.
        ASSERT_TRUE(Succeeded(done()));
    }

    // Saves with the pay password; `shown` is the message the answer brings (it shows briefly).
    void save(const std::string& password = kPayPassword, const std::string& shown = "修改资料成功") {
        ASSERT_TRUE(Succeeded(tap("保存")));
        ASSERT_TRUE(Succeeded(expect("主人,要修改资料吗?")));
        ASSERT_TRUE(Succeeded(tap("确定")));
        ASSERT_TRUE(Succeeded(wait(PayPwdView::slideDuration)));
        for (char digit : password) ASSERT_TRUE(Succeeded(tap(std::string(1, digit))));
        ASSERT_TRUE(Succeeded(tap("确定")));
        if (!shown.empty()) { ASSERT_TRUE(Succeeded(expect(shown))); }
        ASSERT_TRUE(Succeeded(idle()));
    }

    std::vector<std::string> paths() {
        std::vector<std::string> out;
        for (const auto& r : server().requests()) out.push_back(r.path);
        return out;
    }
    size_t count(const std::string& path) { return server().requestsTo(path).size(); }
    // The pad counts as shown while a PayPwdView is a direct subview of the screen's view.
    bool padShown() const {
        for (const auto& v : profile->view()->subviews())
            if (std::dynamic_pointer_cast<PayPwdView>(v)) return true;
        return false;
    }

    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ziLiaoViewController> profile;
};

TEST_F(ShopProfileTest, RowsShowTheStoredFieldsWithTheirTagsAndKeyboards) {
    // With no bio stored, the last row shows an empty string.
    base::UserDefaults::standard().removeObjectForKey("shopbio");
    showProfile();
    const std::vector<std::string> labels = {"店铺名称:", "店铺电话:",     "店铺地址:", "联系人:",
                                             "金牌销售电话:", "金牌销售:", "商户介绍:"};
    const std::vector<std::string> values = {"老街小馆", "02788886666", "汉口路1号", "王五", "13900000000", "李四", ""};
    EXPECT_EQ(profile->rowArray(), labels);
    // Nine rows in all: the seven fields plus the two password reset rows.
    EXPECT_EQ(profile->tableView()->numberOfRowsInSection(0), 9);
    for (int row = 0; row < 7; ++row) {
        SCOPED_TRACE(row);
        auto f = field(row);
        ASSERT_TRUE(f);
        // Field tags run from 100, so row 3 is tagged 103.
        EXPECT_EQ(f->tag(), 100 + row);
        EXPECT_EQ(f->text(), values[row]);
        EXPECT_EQ(profile->workingValue(row), values[row]);
        // Only the shop phone and the gold salesman phone use the number pad.
        bool numberPad = row == 1 || row == 4;
        EXPECT_EQ(f->keyboardType(), numberPad ? ui::KeyboardType::numberPad : ui::KeyboardType::defaultType);
    }
    for (const char* text : {"我的资料", "保存", "店铺名称:", "重置提现密码"}) EXPECT_TRUE(isVisible(text)) << text;
    // The profile hides the navigation bar; the reset screens show it again, as the password rows
    // test checks.
    EXPECT_TRUE(rootNavigation()->isNavigationBarHidden());
    EXPECT_FALSE(profile->isEndit());
}

TEST_F(ShopProfileTest, AnEditSetsTheFlagsAndOnlyNameOrAddressMoveTheMapPoint) {
    struct Case {
        const char* what;
        int row;
        std::string text;
        bool endit, mapPoint;
    } cases[] = {
        {"name", 0, "新街小馆", true, true},
        {"phone", 1, "02700000000", true, false},
        {"address", 2, "江汉路2号", true, true},
        {"contact", 3, "赵六", true, false},
        {"bio emptied", 6, "", true, false},
        {"same text again", 5, "李四", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        showProfile();
        editRow(c.row, c.text);
        // The edited text lands both in the row's item and in the working value.
        EXPECT_EQ(profile->soueArray()[c.row].inPutTextF, c.text);
        EXPECT_EQ(profile->workingValue(c.row), c.text);
        EXPECT_EQ(profile->isEndit(), c.endit);
        // Retyping the stored text leaves the flag unset, so there is nothing to save for that
        // case.
        if (!c.endit) continue;
        save();
        ASSERT_EQ(count(kUpdate), 1u);
        // The "-" default tells a missing field apart from an empty one, so the emptied bio must
        // really be sent as "".
        EXPECT_EQ(server().lastRequest(kUpdate)->field(kFieldNames[c.row]).value_or("-"), c.text);
        // Only rows 0 (name) and 2 (address) move the map point.
        EXPECT_EQ(count(kMapUpdate), c.mapPoint ? 1u : 0u);
    }
}

TEST_F(ShopProfileTest, NoChangeSaysSoAndCancelsSendNothing) {
    showProfile();
    ASSERT_TRUE(Succeeded(tap("保存")));
    // With no change, the alert offers only 我知道了; there is no cancel and no pad.
    ASSERT_TRUE(Succeeded(expect("宝宝检测不到资料变动")));
    EXPECT_FALSE(isVisible("取消"));
    ASSERT_TRUE(Succeeded(tap("我知道了")));
    EXPECT_FALSE(padShown());

    editRow(3, "赵六");
    ASSERT_TRUE(Succeeded(tap("保存")));
    ASSERT_TRUE(Succeeded(tap("取消")));  // the question
    EXPECT_FALSE(padShown());
    ASSERT_TRUE(Succeeded(tap("保存")));
    ASSERT_TRUE(Succeeded(tap("确定")));
    ASSERT_TRUE(Succeeded(wait(PayPwdView::slideDuration)));
    ASSERT_TRUE(padShown());
    EXPECT_TRUE(isVisible("修改资料需要验证此密码"));
    ASSERT_TRUE(Succeeded(tap("取消")));  // the pad
    ASSERT_TRUE(Succeeded(wait(PayPwdView::slideDuration)));
    EXPECT_FALSE(padShown());
    // Cancelling either at the question or on the pad sends nothing and keeps the change flag set.
    EXPECT_EQ(server().requestCount(), 0u);
    EXPECT_TRUE(profile->isEndit());
}

TEST_F(ShopProfileTest, TypingAndSavingWithoutLeavingTheFieldCountsAndTheOldTextBackStillSaves) {
    showProfile();
    typeInto(0, "新街小馆");
    ASSERT_TRUE(Succeeded(tap("保存")));
    ASSERT_TRUE(Succeeded(expect("主人,要修改资料吗?")));
    // The text is taken while the keyboard is still up, because tapping 保存 ends the edit.
    EXPECT_EQ(profile->workingValue(0), "新街小馆");
    ASSERT_TRUE(Succeeded(tap("取消")));

    // Back to the stored name: the screen still counts it as changed and sends all seven.
    editRow(0, "老街小馆");
    EXPECT_TRUE(profile->isEndit());
    save();
    auto sent = server().lastRequest(kUpdate);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("shopname").value_or(""), "老街小馆");
    // Row 0 counts as changed, so the map point is updated too.
    EXPECT_EQ(count(kMapUpdate), 1u);
}

// Moving from one row straight to the next keeps the keyboard on the row just tapped.
TEST_F(ShopProfileTest, TappingTheNextRowWhileEditingEditsThatRow) {
    showProfile();
    typeInto(2, "江汉路2号");
    typeInto(3, "赵六");
    // A non-null window shows that the field is still on screen and was not replaced while the
    // table moved.
    EXPECT_TRUE(field(3)->isEditing());
    EXPECT_TRUE(field(3)->window());
    ASSERT_TRUE(Succeeded(done()));
    EXPECT_EQ(profile->workingValue(2), "江汉路2号");
    EXPECT_EQ(profile->workingValue(3), "赵六");
    EXPECT_EQ(field(3)->text(), "赵六");
}

TEST_F(ShopProfileTest, SignedWithTheSampleNumbersKeyWhoeverIsSignedIn) {
    // Both the request and the signed string carry info as empty.
    base::UserDefaults::standard().removeObjectForKey("shopbio");  // missing: signed and sent empty
    for (const std::string& number : {kOwnNumber, std::string("13700000000")}) {
        SCOPED_TRACE(number);
        base::UserDefaults::standard().setString("userName", number);
        base::UserDefaults::standard().setString("shopphone", "02788886666");
        showProfile();
        editRow(1, "02700000000");
        save();
        auto sent = server().lastRequest(kUpdate);
        ASSERT_TRUE(sent);
        // The request field is the cipher of the pay password; the digits themselves are never
        // sent.
        const std::string paypass = account_signing::cipher(kPayPassword);
        // The string to sign lists the form fields in alphabetical order, without sign, joined by
        // &, with key appended last; its MD5 hex is the sign field. The key comes from
        // kSampleNumber on both passes, whatever userName holds.
        const std::string canonical = "addr=汉口路1号&cname=王五&cnumber=02700000000&info=&jpname=李四&jpnumber=13900000000&paypass=" +
                                      paypass + "&shopname=老街小馆&token=tok-42&key=" +
                                      account_signing::userKey(kSampleNumber);
        EXPECT_EQ(sent->formNames(), (std::vector<std::string>{"addr", "cname", "cnumber", "info", "jpname", "jpnumber",
                                                               "paypass", "shopname", "sign", "token"}));
        EXPECT_EQ(sent->field("paypass").value_or(""), paypass);
        EXPECT_EQ(sent->field("info").value_or("-"), "");
        EXPECT_EQ(sent->field("token").value_or(""), "tok-42");
        EXPECT_EQ(sent->field("sign").value_or(""), account_signing::md5Hex(canonical));
        EXPECT_EQ(profile->signStr(), account_signing::md5Hex(canonical));
    }
}

TEST_F(ShopProfileTest, TheMapPointFollowsOnlyAnUpdateTheBackEndTook) {
    showProfile();
    editRow(0, "新街小馆");
    editRow(2, "江汉路2号");

    // A refused update sends no map point, leaves Session untouched and keeps the change flag set.
    server().on("POST", kUpdate, StubServer::Reply::json(failed("提现密码错误")));
    save("111111", "提现密码错误");
    EXPECT_EQ(count(kUpdate), 1u);
    EXPECT_EQ(count(kMapUpdate), 0u);
    EXPECT_EQ(Session::shopname.value(), "老街小馆");
    EXPECT_TRUE(profile->isEndit());

    // Saving again after the refusal: the update first (answered late), the map point after it.
    server().clearRequests();
    // The answer is delayed by 0.3 s; the order check below proves that the map point waits for
    // the update's answer instead of going out alongside it.
    server().on("POST", kUpdate, StubServer::Reply::json(good({{"msg", "修改资料成功"}})).after(0.3));
    ASSERT_TRUE(Succeeded(wait(1)));
    save();
    EXPECT_EQ(paths(), (std::vector<std::string>{kUpdate, kMapUpdate}));
    auto point = server().lastRequest(kMapUpdate);
    ASSERT_TRUE(point);
    // The shop code comes from the fixture's kQrcode.
    EXPECT_EQ(point->field("shopCode").value_or(""), kQrcode);
    EXPECT_EQ(point->field("title").value_or(""), "新街小馆");
    EXPECT_EQ(point->field("address").value_or(""), "江汉路2号");
    EXPECT_EQ(point->field("geotable_id").value_or(""), "511107");
    // Only the presence of the access key is checked, not its value.
    EXPECT_FALSE(point->field("ak").value_or("").empty());
}

TEST_F(ShopProfileTest, SuccessStoresEveryFieldAndASecondSaveAsksAndSendsAgain) {
    showProfile();
    editRow(3, "赵六");
    editRow(4, "13911112222");
    save();
    // On success all seven values go into Session, the unchanged ones included.
    EXPECT_EQ(Session::shopname.value(), "老街小馆");
    EXPECT_EQ(Session::shopphone.value(), "02788886666");
    EXPECT_EQ(Session::shopaddress.value(), "汉口路1号");
    EXPECT_EQ(Session::contactsname.value(), "赵六");
    EXPECT_EQ(Session::goldsalesmanphone.value(), "13911112222");
    EXPECT_EQ(Session::goldsalesman.value(), "李四");
    EXPECT_EQ(Session::shopbio.value(), "老字号");
    // Rows 3 and 4 changed nothing that moves the map point.
    EXPECT_EQ(count(kMapUpdate), 0u);

    ASSERT_TRUE(Succeeded(wait(1)));
    save();
    // After a success the screen still asks again and sends a second update.
    EXPECT_EQ(count(kUpdate), 2u);
}

TEST_F(ShopProfileTest, FailuresLeaveTheSettingsAndAnExpiredLoginOffersToLogInAgain) {
    int loginAgain = 0;
    // The hook counts login-again requests instead of opening a login screen.
    Router::shared().setLoginAgain([&] { ++loginAgain; });
    showProfile();
    editRow(0, "新街小馆");

    server().on("POST", kUpdate, StubServer::Reply::json(failed("登录失效,请重新登录!")));
    save(kPayPassword, "登录失效了,请重新登录!");
    ASSERT_TRUE(Succeeded(tap("登录")));
    EXPECT_EQ(loginAgain, 1);

    server().on("POST", kUpdate, StubServer::Reply::empty(500));
    ASSERT_TRUE(Succeeded(wait(1)));
    // A 500 shows the generic message and stores nothing, so Session keeps the old name and no map
    // point is sent.
    save(kPayPassword, "程序开了个小差,请稍后再试");
    EXPECT_EQ(count(kMapUpdate), 0u);
    EXPECT_EQ(Session::shopname.value(), "老街小馆");
}

TEST_F(ShopProfileTest, ThePadsDigitsNeverReachTheLog) {
    showProfile();
    editRow(3, "赵六");
    save();
    // Pad entries are logged with "*" in place of each digit, and no line shows 6, the first digit
    // of the password.
    EXPECT_TRUE(log().contains("这次输入的是:*"));
    for (const auto& line : log().lines()) EXPECT_EQ(line.find("这次输入的是:6"), std::string::npos) << line;
}

TEST_F(ShopProfileTest, PasswordRowsOpenTheResetInTheirModes) {
    struct Case {
        const char* row;
        bool payPassword;
    } cases[] = {{"重置提现密码", true}, {"重置登录密码", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        showProfile();
        ASSERT_TRUE(Succeeded(tap(c.row)));
        auto reset = std::dynamic_pointer_cast<PassAgainViewController>(topScreen());
        ASSERT_TRUE(reset);
        // isTiXian is true only for the pay-password reset row; the reset screen takes the row's
        // text as its title.
        EXPECT_EQ(reset->isTiXian(), c.payPassword);
        EXPECT_EQ(reset->titleLabText(), c.row);
        EXPECT_FALSE(rootNavigation()->isNavigationBarHidden());
    }
}

TEST_F(ShopProfileTest, HeaderStretchesDownwardsOnlyAndTheTableEndsAtTheKeyboard) {
    showProfile();
    const auto size = ui::Screen::main().size();
    // The header occupies the third of the screen above the content, e.g. 667 / 3 = 222.33 on a
    // 667 point tall screen, and the table starts scrolled to -third to show it.
    const double third = size.height / 3;
    auto header = profile->imageBG();
    auto avatar = profile->pictureImg();
    EXPECT_EQ(header->frame(), ui::Rect(0, -third, size.width, third));
    EXPECT_EQ(avatar->frame().width(), size.width / 4);
    // The avatar is a quarter of the width wide and is centred 20 points below the middle of the
    // header.
    EXPECT_EQ(avatar->center().y, third / 2 + 20);
    EXPECT_EQ(profile->tableView()->contentOffset().y, -third);

    profile->tableView()->setContentOffset(ui::Point{0, -third - 60});
    // Pulling down by 60 grows the header upwards to third + 60 and re-centres the avatar within
    // it.
    EXPECT_EQ(header->frame(), ui::Rect(0, -third - 60, size.width, third + 60));
    EXPECT_EQ(avatar->center(), (ui::Point{size.width / 2, (third + 60) / 2 + 20}));
    profile->tableView()->setContentOffset(ui::Point{0, -third + 40});
    // Scrolling back up does not shrink the header; it keeps its last stretched frame.
    EXPECT_EQ(header->frame(), ui::Rect(0, -third - 60, size.width, third + 60));

    typeInto(2, "江汉路2号");
    ASSERT_TRUE(Succeeded(wait(0.5)));
    // While the keyboard is up the table ends at the keyboard's top, and it returns to the full
    // screen after done.
    EXPECT_EQ(profile->tableView()->frame(), ui::Rect(0, 0, size.width, ui::Keyboard::shared().frame().y()));
    EXPECT_LT(profile->tableView()->frame().height(), size.height);
    ASSERT_TRUE(Succeeded(done()));
    ASSERT_TRUE(Succeeded(wait(0.5)));
    EXPECT_EQ(profile->tableView()->frame(), ui::Rect(0, 0, size.width, size.height));
}

TEST_F(ShopProfileTest, PictureAndKeyboardManagerFollowTheScreen) {
    // Requests are kept so the shop picture fetch made while loading can be checked.
    showProfile(false);
    // Both are off while the profile is shown, so no toolbar with 下一项 appears, and both come back
    // after leaving with leftBarButtonPop.
    EXPECT_FALSE(ui::KeyboardManager::shared().isEnabled());
    EXPECT_FALSE(ui::KeyboardManager::shared().isAutoToolbarEnabled());
    typeInto(2, "江汉路2号");
    EXPECT_FALSE(ui::KeyboardManager::shared().toolbar());
    EXPECT_FALSE(isVisible("下一项"));
    ASSERT_TRUE(Succeeded(done()));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_FALSE(server().requestsTo("/Image/shoppic/shop.png").empty());
    profile->leftBarButtonPop();
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(topScreen(), root);
    EXPECT_TRUE(ui::KeyboardManager::shared().isEnabled());
    EXPECT_TRUE(ui::KeyboardManager::shared().isAutoToolbarEnabled());

    base::UserDefaults::standard().removeObjectForKey("picture");
    showProfile();
    // With no picture stored, the avatar shows the bundled avatar image.
    EXPECT_EQ(profile->pictureImg()->image(), ui::Image::named("avatar"));
}

// Back from a screen it opened after a memory warning dropped its view: the rows show what a
// save would send.
TEST_F(ShopProfileTest, AMemoryWarningOffScreenRebuildsTheRowsFromTheSettings) {
    showProfile();
    editRow(3, "赵六");
    // The reset screen covers the profile, so a memory warning can drop the profile's unseen view.
    ASSERT_TRUE(Succeeded(tap("重置登录密码")));
    ASSERT_TRUE(Succeeded(memoryWarning()));
    EXPECT_TRUE(log().contains("资料内存警告"));
    ASSERT_FALSE(profile->viewIfLoaded());
    rootNavigation()->popViewController(false);
    ASSERT_TRUE(Succeeded(idle()));
    // The rebuilt rows number seven again, and field 3 shows the working value rather than an
    // empty text.
    ASSERT_EQ(profile->soueArray().size(), 7u);
    EXPECT_EQ(field(3)->text(), profile->workingValue(3));
}

// The white back chevron, title and 保存 keep a ground under them when the edited row is lifted
// above the keyboard (the header scrolls away at 320 x 480), also after 保存.
class ShopProfileAtSize : public ShopProfileTest, public ::testing::WithParamInterface<ui::Size> {
protected:
    // Whether the bar's corners, beside the back chevron and behind 保存, are white.
    bool barOnWhite() {
        // Renders the window at scale 1 and samples one point beside the back chevron and one
        // behind 保存.
        auto surface = ui::Renderer::render(*window(), 1);
        const double w = ui::Screen::main().size().width;
        for (ui::Point p : {ui::Point{3, 40}, ui::Point{w - 3, 60}})
            if ((surface->pixelAt(int(p.x), int(p.y)) | 0xFF000000u) == 0xFFFFFFFFu) return true;
        return false;
    }
};

TEST_P(ShopProfileAtSize, TheBarKeepsItsGroundWhenTheLastRowIsLiftedAboveTheKeyboard) {
    // Runs at every phone size in kPhoneSizes, including 320 x 480, where lifting the last row
    // scrolls the header out of view.
    useScreen(GetParam());
    showProfile();
    EXPECT_FALSE(barOnWhite());
    typeInto(6, "新介绍");
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_FALSE(barOnWhite()) << "editing";
    ASSERT_TRUE(Succeeded(tap("保存")));
    ASSERT_TRUE(Succeeded(expect("主人,要修改资料吗?")));
    ASSERT_TRUE(Succeeded(tap("取消")));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_FALSE(barOnWhite()) << "after 保存";
    // Pulled back to the top, the header's picture is the ground again.
    profile->tableView()->setContentOffset(ui::Point{0, -GetParam().height / 3});
    EXPECT_FALSE(barOnWhite());
    // Back at the top offset, the header starts at the window's top edge again.
    EXPECT_EQ(profile->imageBG()->convertRectTo(profile->imageBG()->bounds(), nullptr).minY(), 0);
}

// Each instance is named by phoneSizeTestName after its size.
INSTANTIATE_TEST_SUITE_P(Sizes, ShopProfileAtSize, ::testing::ValuesIn(kPhoneSizes), phoneSizeTestName);

}  // namespace
