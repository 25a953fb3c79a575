/*
 * Fills a database with the demo shop, its orders and the pictures the back end serves, and is
 * meant to run on every start. seed holds the database lock throughout and adds each part only
 * when it is absent. The shop is added when no shop exists, its orders when the demo shop has
 * none, and the pictures through putIfMissing, which keeps any stored ones. seedShop builds the
 * shop from DemoSeed's constants, then seeds the wallet, spread and notice stores and the map
 * point for it. seedOrders draws 64 orders from the goods list, with pictures from the six tiles
 * seed stores.
 */
#include "backend/DemoSeed.h"

#include "backend/CardScan.h"
#include "backend/CardStore.h"
#include "backend/Database.h"
#include "backend/DemoImages.h"
#include "backend/ImageStore.h"
#include "backend/MapPointStore.h"
#include "backend/NoticeStore.h"
#include "backend/OrderStore.h"
#include "backend/ShopStore.h"
#include "backend/WalletStore.h"
#include "backend/SpreadStore.h"

#include "platform/base/Json.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

void seedShop(Database& db, double now, const TimeZone& zone) {
    ShopStore::NewShop shop;
    shop.phone = DemoSeed::kPhone;
    shop.password = DemoSeed::kPassword;
    shop.payPassword = DemoSeed::kPayPassword;
    shop.shopname = DemoSeed::kShopName;
    shop.shopaddress = DemoSeed::kShopAddress;
    shop.shopphone = DemoSeed::kShopPhone;
    shop.contactsname = DemoSeed::kContactsName;
    shop.shopbio = DemoSeed::kShopBio;
    shop.goldsalesman = DemoSeed::kGoldSalesman;
    shop.goldsalesmanphone = DemoSeed::kGoldSalesmanPhone;
    shop.qrcode = DemoSeed::kShopCode;
    shop.picture = DemoSeed::kPicture;
    shop.latitude = DemoSeed::kLatitude;
    shop.longitude = DemoSeed::kLongitude;
    // Only a newly created shop gets the dependent seeds; when create returns no id, they are
    // skipped.
    if (auto id = ShopStore::create(db, shop, now)) {
        WalletStore::seed(db, *id, now, zone);
        SpreadStore::seedMembers(db, *id, now);
        NoticeStore::seed(db, *id, DemoSeed::kShopCode, now);
    }

    base::Json point{{"title", DemoSeed::kShopName}, {"address", DemoSeed::kShopAddress},
                     {"bio", DemoSeed::kShopName},   {"latitude", DemoSeed::kLatitude},
                     {"longitude", DemoSeed::kLongitude}, {"coord_type", "3"},
                     {"keyword", "手机店"},          {"showPicture", DemoSeed::kPicture}};
    // Runs whether or not the shop was new; MapPointStore::create leaves an existing point for the
    // code untouched.
    MapPointStore::create(db, DemoSeed::kShopCode, point, now);
}

struct DemoGoods {
    const char* name;
    const char* stage;
    int price;
};

// Made-up brands; names long enough to wrap over several lines of a list row.
const std::vector<DemoGoods>& demoGoods() {
    // Static, so the list is built once; seedOrders indexes it by order number modulo its 8
    // entries.
    static const std::vector<DemoGoods> goods{
        {"澜星Max旗舰手机屏幕总成原厂更换服务(含贴膜、清洁与三十天质保)", "到店维修", 680},
        {"青柚Pro手机电池更换套餐,原装品质电芯,当场检测,一小时取机", "到店服务", 299},
        {"禾岚平板全面体检与系统优化", "体验套餐", 99},
        {"手机数据迁移与备份:通讯录、照片、聊天记录完整转移到新手机,专人全程操作", "预约服务", 158},
        {"蓝牙耳机试听体验", "体验课", 0},
        {"沐风手机尾插充电接口维修", "到店维修", 120},
        {"会员专享:全年不限次贴膜卡(钢化膜/水凝膜任选),每次到店凭会员码使用,有效期自开卡之日起一年", "会员卡", 365},
        {"智能手表表带更换", "到店服务", 45},
    };
    return goods;
}

void seedOrders(Database& db, int64_t shopId, double now) {
    static const std::vector<const char*> customers{"张伟", "李娜", "王芳", "刘洋", "陈静", "杨磊", "赵敏", "黄强"};
    static const std::vector<const char*> remarks{"", "下午三点后到店", "请提前电话联系", ""};
    const int kOrders = 64;
    const double kTwoWeeks = 14 * 24 * 3600.0;
    for (int i = 0; i < kOrders; ++i) {
        const auto& goods = demoGoods()[static_cast<size_t>(i) % demoGoods().size()];
        OrderStore::Order order;
        // i * 7 % 5 walks the indices 0, 2, 4, 1, 3 and repeats, so neighbouring orders differ in
        // state; kStates needs at least 5 entries.
        order.state = OrderStore::kStates[i * 7 % 5];  // every state, spread over the days
        order.name = goods.name;
        order.stageInfo = goods.stage;
        order.shopprice = goods.price;
        order.buycount = 1 + i % 3;
        // Goods priced 100 or more get a coupon of 20 on every even-numbered order.
        order.couponmoney = goods.price >= 100 && i % 2 == 0 ? 20 : 0;
        // The newest order is from the moment of seeding, so "today" always holds one, also
        // just after midnight.
        order.created = i == 0 ? now : now - kTwoWeeks * i / kOrders - 600;
        char osn[32];
        // Numbers run up from MV20260001; eight digits fill the format exactly for all 64 orders.
        std::snprintf(osn, sizeof osn, "MV%08d", 20260001 + i);
        order.osn = osn;
        // i % 6 picks one of the six tile pictures that seed stores under the same paths.
        order.showimg = "Image/shop/order_" + std::to_string(i % 6) + ".jpg";
        // Stays eight digits (10000000 up to 10086373), so each mobile number has 11 digits.
        order.mobile = "139" + std::to_string(10000000 + i * 1371);
        order.consignee = customers[static_cast<size_t>(i) % customers.size()];
        order.buyerremark = remarks[static_cast<size_t>(i) % remarks.size()];
        OrderStore::add(db, shopId, order);
    }
}

}  // namespace

void DemoSeed::seed(Database& db, double now, const TimeZone& zone) {
    // One lock for the whole seed, so the checks and the inserts that follow them are not
    // interleaved with other users of the lock.
    auto lock = db.lock();
    if (!ShopStore::any(db)) seedShop(db, now, zone);
    // Orders go to the shop with the demo phone, and only when it has none, so a restart does not
    // add another 64.
    if (auto shopId = ShopStore::idForPhone(db, kPhone); shopId && !OrderStore::any(db, *shopId)) seedOrders(db, *shopId, now);
    CardStore::issueCards(db, CardScan::kCodePrefix);
    // Hues 0, 60, ..., 300 give six distinct tiles; each picture is still drawn on every run, even
    // when its path is already stored.
    for (int i = 0; i < 6; ++i)
        ImageStore::putIfMissing(db, "Image/shop/order_" + std::to_string(i) + ".jpg", "image/jpeg",
                                 DemoImages::tileJpeg(i * 60));
    // Only while a shop still shows it: a replaced one is swept at start.
    if (ShopStore::pictureInUse(db, kPicture))
        ImageStore::putIfMissing(db, "Image/shoppic/" + kPicture, "image/jpeg", DemoImages::shopPictureJpeg());
    ImageStore::putIfMissing(db, kShareLogoPath, "image/png", DemoImages::logoPng());
    SpreadStore::seedBanners(db);
}
