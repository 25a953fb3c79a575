#pragma once
#include "platform/base/Model.h"

#include <optional>
#include <string>

// One answer of the wallet: the balance, or one row of any of the five record lists.
struct WalletModel : base::Model<WalletModel> {
    std::optional<std::string> W_srid;
    std::optional<std::string> W_srsn;
    std::optional<std::string> W_srtype;
    std::optional<std::string> W_createtime;
    int W_srstate = 0;
    std::optional<std::string> W_truemoney;
    std::optional<std::string> W_rechargemoney;
    std::optional<std::string> W_swmoney;
    int W_swstate = 0;
    std::optional<std::string> W_sroney;
    std::optional<std::string> W_sscmoney;
    int W_relatesn = 0;
    std::optional<std::string> W_remark;
    std::optional<std::string> W_currentmoney;
    std::optional<std::string> W_shopbalance;
    int W_sadtype = 0;

    // The answer's "srTypeName" has no property: the channel's name is not kept.
    static const base::KeyMap<WalletModel>& keyMap();
};
