#pragma once
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class View;
}

// The goods block of an order, as the order pages and the detail draw it: the picture, the
// wrapped goods name, the stage text, a divider, the unit price, the quantity and the coupon
// and total lines. The row's height comes from measuring the name and the stage text.
class OrderGoodsBlock {
public:
    struct Goods {
        std::optional<std::string> name;
        std::optional<std::string> stageInfo;
        std::optional<std::string> picture;  // path under the back-office address
        int price = 0;                        // whole yuan
        int count = 0;
        int coupon = 0;                       // whole yuan
    };

    // The measured name height (14-pt, wrapped at half the screen width) and the stage text's
    // one-line size (12-pt).
    struct Metrics {
        double nameHeight = 0;
        ui::Size stageSize;
        double rowHeight() const { return nameHeight + stageSize.height + 61; }
    };

    static Metrics measure(const Goods& goods);

    // Price x quantity - coupon, in 64 bits: a large order must not wrap into a wrong amount.
    static int64_t total(const Goods& goods);

    // Where the total line goes: the list's narrower box, or the detail's right-aligned one.
    enum class TotalStyle { list, detail };

    // Adds the block's views to `content`, in the order they are drawn.
    static void build(ui::View& content, const Goods& goods, const Metrics& metrics, TotalStyle style);

    static constexpr int kNameTag = 100;
    static constexpr const char* kPlaceholder = "logo_sh_shangshi";
};
