#pragma once
#include "platform/base/Model.h"

#include <optional>
#include <string>

// One photo notice of the shop.
struct TrendModel : base::Model<TrendModel> {
    std::optional<std::string> T_snimage;  // the picture's file name under "Image/shop/"
    std::optional<std::string> T_snid;     // the notice's id

    static const base::KeyMap<TrendModel>& keyMap();
    // The picture's address on the back end.
    static std::string pictureURL(const std::string& snimage);
};
