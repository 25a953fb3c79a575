/*
 * Binds each payload key, dotted ones reaching into aps.alert, to the PushModel field the routing
 * reads.
 */
#include "shell/PushModel.h"

const base::KeyMap<PushModel>& PushModel::keyMap() {
    static const base::KeyMap<PushModel> map{
        {"msgData", &PushModel::P_msgData},
        {"msgType", &PushModel::P_msgType},
        {"aps.alert.body", &PushModel::P_body},
        {"aps.alert.title", &PushModel::P_title},
    };
    return map;
}
