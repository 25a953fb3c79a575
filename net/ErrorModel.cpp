/*
 * Binds the envelope key "msg" to L_msg through a map built once.
 */
#include "net/ErrorModel.h"

const base::KeyMap<ErrorModel>& ErrorModel::keyMap() {
    static const base::KeyMap<ErrorModel> map{{"msg", &ErrorModel::L_msg}};
    return map;
}
