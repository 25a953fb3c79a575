/*
 * Four member counts kept as optional strings, so a count the answer leaves out stays empty rather
 * than zero.
 */
#pragma once
#include "platform/base/Model.h"

#include <optional>
#include <string>

// The shop's member counts, shown as sent.
struct DownModel : base::Model<DownModel> {
    std::optional<std::string> D_monthCount;
    std::optional<std::string> D_weekCount;
    std::optional<std::string> D_dayCount;
    std::optional<std::string> D_allCount;

    static const base::KeyMap<DownModel>& keyMap();
};
