#pragma once
#include "platform/base/Model.h"

#include <optional>
#include <string>

// The login answer: the shop under "msg", the token beside it.
struct LoginModel : base::Model<LoginModel> {
    float L_Latitude = 0;
    float L_Longitude = 0;
    // Read exactly: ids above 2^24 would not survive a float.
    long long L_shopid = 0;
    std::optional<std::string> L_token;
    std::optional<std::string> L_picture;
    std::optional<std::string> L_shopname;
    std::optional<std::string> L_qrcode;
    std::optional<std::string> L_shopphone;
    std::optional<std::string> L_goldsalesman;
    std::optional<std::string> L_goldsalesmanphone;
    std::optional<std::string> L_shopbio;
    std::optional<std::string> L_shopaddress;
    std::optional<std::string> L_contactsname;

    static const base::KeyMap<LoginModel>& keyMap();
};
