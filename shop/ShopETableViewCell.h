#pragma once
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
}

// A promotion banner: one picture across the row.
class ShopETableViewCell : public ui::TableViewCell {
public:
    // The picture's frame until a ratio is set: full width at 800:222.
    static constexpr double kDefaultRatio = 800.0 / 222.0;
    static constexpr double kTopMargin = 2.5;

    static std::shared_ptr<ShopETableViewCell> create(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    ShopETableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "ShopETableViewCell"; }

    const std::shared_ptr<ui::ImageView>& img() const { return img_; }
    double biLi() const { return biLi_; }
    // The width-to-height ratio the picture is drawn at: its height becomes the screen width
    // divided by it. A ratio that is not a positive number keeps the current height.
    void setBiLi(double biLi);

private:
    std::shared_ptr<ui::ImageView> img_;
    double biLi_ = kDefaultRatio;
};
