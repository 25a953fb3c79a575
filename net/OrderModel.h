#pragma once
#include "platform/base/Model.h"

#include <optional>
#include <string>

// One order as the back end lists it; also carries the order id of a custom push message.
struct OrderModel : base::Model<OrderModel> {
    std::optional<std::string> O_osn;
    std::optional<std::string> O_name;
    int O_orderState = 0;  // 1 to 5 when known
    int O_shopprice = 0;   // whole yuan
    std::optional<std::string> O_oid;
    int O_buyCount = 0;
    std::optional<std::string> O_creatTime;
    std::optional<std::string> O_showing;  // picture path under the back-office address
    int O_couponmoney = 0;                 // whole yuan
    std::optional<std::string> O_stageInfo;

    static const base::KeyMap<OrderModel>& keyMap();
};
