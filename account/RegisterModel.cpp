/*
 * Maps the answer's "msg" and "qrcode" keys onto R_msg and R_qrcode, with the table built once on
 * first use.
 */
#include "account/RegisterModel.h"

const base::KeyMap<RegisterModel>& RegisterModel::keyMap() {
    static const base::KeyMap<RegisterModel> map{{"msg", &RegisterModel::R_msg}, {"qrcode", &RegisterModel::R_qrcode}};
    return map;
}
