/*
 * Pairs each key of the order detail answer with the DetainModel field it fills. The map is built
 * on the first call and the same instance is returned to every later caller.
 */
#include "orders/DetainModel.h"

const base::KeyMap<DetainModel>& DetainModel::keyMap() {
    static const base::KeyMap<DetainModel> map{
        {"buycount", &DetainModel::D_buycount},
        {"shopprice", &DetainModel::D_shopprice},
        {"mobile", &DetainModel::D_mobile},
        {"showimg", &DetainModel::D_showimg},
        {"name", &DetainModel::D_name},
        {"consignee", &DetainModel::D_consignee},
        {"buyerremark", &DetainModel::D_buyerremark},
        {"osn", &DetainModel::D_osn},
        {"orderstate", &DetainModel::D_orderstate},
        {"createtime", &DetainModel::D_createtime},
        {"stageInfo", &DetainModel::D_stageInfo},
        {"couponmoney", &DetainModel::D_couponmoney},
    };
    return map;
}
