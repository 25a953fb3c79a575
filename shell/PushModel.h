#pragma once
#include "platform/base/Model.h"

#include <optional>
#include <string>

// A remote notification as the routing reads it. The title and body are there only when the
// payload's "alert" is an object.
struct PushModel : base::Model<PushModel> {
    std::optional<std::string> P_msgData;
    std::optional<std::string> P_msgType;
    std::optional<std::string> P_body;
    std::optional<std::string> P_title;

    static const base::KeyMap<PushModel>& keyMap();
};
