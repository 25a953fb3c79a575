/*
 * Binds the map cloud answer's "message" key to M_message.
 */
#include "shell/MainModel.h"

const base::KeyMap<MainModel>& MainModel::keyMap() {
    static const base::KeyMap<MainModel> map{{"message", &MainModel::M_message}};
    return map;
}
