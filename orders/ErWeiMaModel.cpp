/*
 * Binds the answer's "msg" key to E_msg, the verified order's id.
 */
#include "orders/ErWeiMaModel.h"

const base::KeyMap<ErWeiMaModel>& ErWeiMaModel::keyMap() {
    static const base::KeyMap<ErWeiMaModel> map{{"msg", &ErWeiMaModel::E_msg}};
    return map;
}
