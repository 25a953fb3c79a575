/*
 * Binds the order answer's JSON keys to OrderModel fields. The map is built on the first call and
 * then shared. Keys and field names differ; for example, "showimg" fills O_showing and
 * "createtime" fills O_creatTime.
 */
#include "net/OrderModel.h"

const base::KeyMap<OrderModel>& OrderModel::keyMap() {
    static const base::KeyMap<OrderModel> map{
        {"osn", &OrderModel::O_osn},
        {"name", &OrderModel::O_name},
        {"orderstate", &OrderModel::O_orderState},
        {"shopprice", &OrderModel::O_shopprice},
        {"oid", &OrderModel::O_oid},
        {"buycount", &OrderModel::O_buyCount},
        {"createtime", &OrderModel::O_creatTime},
        {"showimg", &OrderModel::O_showing},
        {"couponmoney", &OrderModel::O_couponmoney},
        {"stageInfo", &OrderModel::O_stageInfo},
    };
    return map;
}
