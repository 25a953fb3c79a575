/*
 * Maps the reply keys order_no and amount onto the fields. wholeAmount returns 0 for non-finite or
 * non-positive amounts, the largest unsigned long at or above that limit, and otherwise truncates,
 * so 99.9 gives 99.
 */
#include "wallet/ChongZhiModel.h"

#include <cmath>
#include <limits>

const base::KeyMap<ChongZhiModel>& ChongZhiModel::keyMap() {
    static const base::KeyMap<ChongZhiModel> map{{"order_no", &ChongZhiModel::Order_no},
                                                 {"amount", &ChongZhiModel::Amount}};
    return map;
}

unsigned long ChongZhiModel::wholeAmount() const {
    if (!std::isfinite(Amount) || Amount <= 0) return 0;
    constexpr double most = static_cast<double>(std::numeric_limits<unsigned long>::max());
    if (Amount >= most) return std::numeric_limits<unsigned long>::max();
    return static_cast<unsigned long>(std::trunc(Amount));
}
