/*
 * Lets base::Model fill p_message from the reply's "message" key.
 */
#include "wallet/PassWordModel.h"

const base::KeyMap<PassWordModel>& PassWordModel::keyMap() {
    static const base::KeyMap<PassWordModel> map{{"message", &PassWordModel::p_message}};
    return map;
}
