#pragma once
#include "platform/base/Model.h"

#include <optional>
#include <string>

// The registration answer: the new shop's code beside the envelope.
struct RegisterModel : base::Model<RegisterModel> {
    std::optional<std::string> R_msg;
    std::optional<std::string> R_qrcode;

    static const base::KeyMap<RegisterModel>& keyMap();
};
