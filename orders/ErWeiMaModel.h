#pragma once
#include "platform/base/Model.h"

#include <optional>
#include <string>

// The scan verification's answer: the verified order's id under "msg".
struct ErWeiMaModel : base::Model<ErWeiMaModel> {
    std::optional<std::string> E_msg;

    static const base::KeyMap<ErWeiMaModel>& keyMap();
};
