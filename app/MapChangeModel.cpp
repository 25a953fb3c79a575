/*
 * Maps the answer's "message" and "status" keys onto the model's two optional fields.
 */
#include "app/MapChangeModel.h"

const base::KeyMap<MapChangeModel>& MapChangeModel::keyMap() {
    static const base::KeyMap<MapChangeModel> map{{"message", &MapChangeModel::M_message},
                                                  {"status", &MapChangeModel::M_status}};
    return map;
}
