#pragma once
#include "backend/TimeZone.h"

#include <string>

class Database;

// The demo data a fresh database starts with; every area adds its seeds here.
class DemoSeed {
public:
    static inline const std::string kPhone = "13800000000";
    static inline const std::string kPassword = "123456";
    static inline const std::string kPayPassword = "654321";
    static inline const std::string kShopName = "Morvela示范店";
    static inline const std::string kShopAddress = "北京市朝阳区建国路88号";
    static inline const std::string kShopPhone = "01065880000";
    static inline const std::string kContactsName = "王晓明";
    static inline const std::string kShopBio = "欢迎光临Morvela示范店,会员消费享优惠。";
    static inline const std::string kGoldSalesman = "李金";
    static inline const std::string kGoldSalesmanPhone = "13900000000";
    static inline const std::string kShopCode = "MV00000001";
    static inline const std::string kPicture = "MV00000001_demo.jpg";
    static constexpr double kLatitude = 39.908692;
    static constexpr double kLongitude = 116.397477;

    static inline const std::string kShareLogoPath = "KXShop/Share/images/Plovenalogo.png";

    // Adds the demo shop to an empty database, and the pictures every database needs.
    // Record numbers and times follow zone, as the running back end's do.
    static void seed(Database& db, double now, const TimeZone& zone = TimeZone::local());
};
