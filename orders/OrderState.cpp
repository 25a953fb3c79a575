/*
 * Gives a state's display name by its 1-based number from a list built once; any number outside 1
 * to the list's size gives "".
 */
#include "orders/OrderState.h"

const std::vector<std::string>& OrderState::names() {
    static const std::vector<std::string> names{"待接单", "待到店", "体验中", "已成交", "已取消"};
    return names;
}

std::string OrderState::name(int64_t state) {
    const auto& all = names();
    if (state < 1 || state > static_cast<int64_t>(all.size())) return {};
    return all[static_cast<size_t>(state - 1)];
}
