#pragma once
#include "platform/base/Model.h"

#include <optional>
#include <string>

// One promotion page as the back end lists it.
struct SHOPEModel : base::Model<SHOPEModel> {
    std::optional<std::string> S_sstitleimage;    // the banner picture's full address
    std::optional<std::string> S_sscontent;
    std::optional<std::string> S_sstitle;
    std::optional<std::string> S_ssurl;           // the page's address, with "{shopid}" in it
    std::optional<std::string> S_sscontentimage;

    static const base::KeyMap<SHOPEModel>& keyMap();
};
