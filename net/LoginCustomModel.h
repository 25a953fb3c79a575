#pragma once
#include "platform/base/Model.h"

// The envelope's status: "retvalue" -1 is a failed call, anything else (or none) success.
struct LoginCustomModel : base::Model<LoginCustomModel> {
    int L_retvalue = 0;

    static const base::KeyMap<LoginCustomModel>& keyMap();
};
