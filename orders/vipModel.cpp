/*
 * Maps the JSON key "oid" to V_Oid for base::Model.
 */
#include "orders/vipModel.h"

const base::KeyMap<vipModel>& vipModel::keyMap() {
    static const base::KeyMap<vipModel> map{{"oid", &vipModel::V_Oid}};
    return map;
}
