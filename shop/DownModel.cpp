/*
 * Binds the statistics answer's four count keys to DownModel fields, which the member-statistics
 * table reads by section.
 */
#include "shop/DownModel.h"

const base::KeyMap<DownModel>& DownModel::keyMap() {
    static const base::KeyMap<DownModel> map{{"monthCount", &DownModel::D_monthCount},
                                             {"weekCount", &DownModel::D_weekCount},
                                             {"dayCount", &DownModel::D_dayCount},
                                             {"allCount", &DownModel::D_allCount}};
    return map;
}
