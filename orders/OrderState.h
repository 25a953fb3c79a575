#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The names of the five order states, as the lists and the detail show them.
class OrderState {
public:
    static constexpr int kWaiting = 1;    // waits for the shop to accept
    static constexpr int kAccepted = 2;   // accepted, the customer is coming

    // "待接单", "待到店", "体验中", "已成交", "已取消": the name of state n is entry n - 1.
    static const std::vector<std::string>& names();
    // Empty for a state outside 1 to 5: the back end may send one we do not know.
    static std::string name(int64_t state);
};
