#pragma once
#include "platform/base/Model.h"

#include <optional>
#include <string>

// The map cloud's answer to the home picture's shop-point update.
struct MainModel : base::Model<MainModel> {
    std::optional<std::string> M_message;

    static const base::KeyMap<MainModel>& keyMap();
};
