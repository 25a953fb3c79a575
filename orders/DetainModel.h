#pragma once
#include "platform/base/Model.h"

#include <optional>
#include <string>

// One order as the detail request answers it.
struct DetainModel : base::Model<DetainModel> {
    int D_buycount = 0;
    int D_shopprice = 0;  // whole yuan
    std::optional<std::string> D_mobile;
    std::optional<std::string> D_showimg;  // picture path under the back-office address
    std::optional<std::string> D_name;
    std::optional<std::string> D_consignee;
    // Kept as the back end sends it; the screen does not show it.
    std::optional<std::string> D_buyerremark;
    std::optional<std::string> D_osn;
    int D_orderstate = 0;  // 1 to 5 when known
    std::optional<std::string> D_createtime;
    std::optional<std::string> D_stageInfo;
    int D_couponmoney = 0;  // whole yuan

    static const base::KeyMap<DetainModel>& keyMap();
};
