#include "backend/DemoSeed.h"

#include "backend/Database.h"
#include "backend/DemoImages.h"
#include "backend/ImageStore.h"
#include "backend/ShopStore.h"

#include "platform/base/Json.h"

namespace {

bool hasShops(Database& db) {
    auto st = db.prepare("SELECT 1 FROM shops LIMIT 1");
    return st.step();
}

void seedShop(Database& db, double now) {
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
    ShopStore::create(db, shop, now);

    base::Json point{{"title", DemoSeed::kShopName}, {"address", DemoSeed::kShopAddress},
                     {"bio", DemoSeed::kShopName},   {"latitude", DemoSeed::kLatitude},
                     {"longitude", DemoSeed::kLongitude}, {"coord_type", "3"},
                     {"keyword", "手机店"},          {"showPicture", DemoSeed::kPicture}};
    auto st = db.prepare("INSERT OR IGNORE INTO poi (shop_code, fields, created, updated) VALUES (?, ?, ?, ?)");
    st.bindAll(DemoSeed::kShopCode, point.dump(), now, now).run();
}

}  // namespace

void DemoSeed::seed(Database& db, double now) {
    auto lock = db.lock();
    if (!hasShops(db)) seedShop(db, now);
    ImageStore::putIfMissing(db, "Image/shoppic/" + kPicture, "image/jpeg", DemoImages::shopPictureJpeg());
    ImageStore::putIfMissing(db, kShareLogoPath, "image/png", DemoImages::logoPng());
}
