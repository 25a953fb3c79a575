#pragma once
#include "platform/base/Model.h"

#include <optional>
#include <string>

// The SMS-code answer: the back end's message under "msg".
struct SetPModel : base::Model<SetPModel> {
    std::optional<std::string> s_msg;

    static const base::KeyMap<SetPModel>& keyMap();
};
