#pragma once
#include "platform/base/Model.h"

#include <optional>
#include <string>

// The pay-password check's answer: whether the shop has a pay password, in words.
struct PassWordModel : base::Model<PassWordModel> {
    std::optional<std::string> p_message;

    static const base::KeyMap<PassWordModel>& keyMap();
};
