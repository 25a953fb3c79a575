#pragma once
#include "platform/base/Model.h"

#include <optional>
#include <string>

// The envelope's "msg" read as the error text of a failed call.
struct ErrorModel : base::Model<ErrorModel> {
    std::optional<std::string> L_msg;

    static const base::KeyMap<ErrorModel>& keyMap();
};
