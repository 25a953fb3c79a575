/*
 * Maps the back end's JSON keys to WalletModel's fields through one table, built on the first call
 * and returned to every later one. Each key names exactly one field, and the four integer fields
 * sit among the optional strings.
 */
#include "wallet/WalletModel.h"

const base::KeyMap<WalletModel>& WalletModel::keyMap() {
    // The back end spells two keys its own way: "srtyp" and "sroney".
    static const base::KeyMap<WalletModel> map{
        {"srid", &WalletModel::W_srid},
        {"srsn", &WalletModel::W_srsn},
        {"srtyp", &WalletModel::W_srtype},
        {"createtime", &WalletModel::W_createtime},
        {"srstate", &WalletModel::W_srstate},
        {"truemoney", &WalletModel::W_truemoney},
        {"rechargemoney", &WalletModel::W_rechargemoney},
        {"swmoney", &WalletModel::W_swmoney},
        {"swstate", &WalletModel::W_swstate},
        {"sroney", &WalletModel::W_sroney},
        {"sscmoney", &WalletModel::W_sscmoney},
        {"relatesn", &WalletModel::W_relatesn},
        {"remark", &WalletModel::W_remark},
        {"currentmoney", &WalletModel::W_currentmoney},
        {"shopbalance", &WalletModel::W_shopbalance},
        {"sadtype", &WalletModel::W_sadtype},
    };
    return map;
}
