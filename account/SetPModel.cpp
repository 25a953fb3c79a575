/*
 * Maps the answer's "msg" key onto s_msg, with the table built once.
 */
#include "account/SetPModel.h"

const base::KeyMap<SetPModel>& SetPModel::keyMap() {
    static const base::KeyMap<SetPModel> map{{"msg", &SetPModel::s_msg}};
    return map;
}
