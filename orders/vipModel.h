#pragma once
#include "platform/base/Model.h"

#include <optional>
#include <string>

// An order id under "oid"; kept for answers that carry one, no screen reads it yet.
struct vipModel : base::Model<vipModel> {
    std::optional<std::string> V_Oid;

    static const base::KeyMap<vipModel>& keyMap();
};
