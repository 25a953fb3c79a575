#pragma once
#include "platform/base/Model.h"

#include <optional>
#include <string>

// The map cloud's answer; a numeric status reads as its text (0 as "0").
struct MapChangeModel : base::Model<MapChangeModel> {
    std::optional<std::string> M_message;
    std::optional<std::string> M_status;

    static const base::KeyMap<MapChangeModel>& keyMap();
};
