#pragma once
#include "platform/ui/CollectionViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
}  // namespace ui

// A picture of the photo wall: the picture filling the cell and, in delete mode, a round
// delete button on its top right corner.
class TrendsCollectionViewCell : public ui::CollectionViewCell {
public:
    static constexpr const char* kNibName = "TrendsCollectionViewCell";
    static constexpr double kDeleteSide = 28;

    static std::shared_ptr<TrendsCollectionViewCell> create(ui::Rect frame = {});
    // The cell with its outlets wired and awakeFromNib called.
    static std::shared_ptr<TrendsCollectionViewCell> fromNib();
    explicit TrendsCollectionViewCell(ui::Rect frame = {});
    std::string className() const override { return "TrendsCollectionViewCell"; }

    // Outlets, held weakly as the interface file holds them; the content view owns the views.
    std::shared_ptr<ui::ImageView> imaView() const { return imaView_.lock(); }
    std::shared_ptr<ui::Button> deleBtn() const { return deleBtn_.lock(); }

    // The outlets follow the cell's size at once, so their frames are right before any layout pass.
    void setBounds(const ui::Rect& bounds) override;

private:
    void place();

    std::weak_ptr<ui::ImageView> imaView_;
    std::weak_ptr<ui::Button> deleBtn_;
};
