/*
 * Binds the envelope key "retvalue" to L_retvalue through a map built once.
 */
#include "net/LoginCustomModel.h"

const base::KeyMap<LoginCustomModel>& LoginCustomModel::keyMap() {
    static const base::KeyMap<LoginCustomModel> map{{"retvalue", &LoginCustomModel::L_retvalue}};
    return map;
}
