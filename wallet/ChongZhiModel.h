#pragma once
#include "platform/base/Model.h"

#include <optional>
#include <string>

// The recharge order the back end made: its number and the amount to pay.
struct ChongZhiModel : base::Model<ChongZhiModel> {
    std::optional<std::string> Order_no;
    // A double: a float loses whole units of large amounts before they are truncated.
    double Amount = 0;

    static const base::KeyMap<ChongZhiModel>& keyMap();
    // Amount truncated toward zero; 0 for a negative or unreadable amount.
    unsigned long wholeAmount() const;
};
