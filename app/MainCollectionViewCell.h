#pragma once
#include "platform/ui/CollectionViewCell.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class CollectionView;
class ImageView;
struct IndexPath;
class Label;
}  // namespace ui

// The grid cell of the home screen and of the withdrawal channels: an icon over a title,
// laid out for a third of the screen's width whatever the cell's own size.
class MainCollectionViewCell : public ui::CollectionViewCell {
public:
    static constexpr const char* kNibName = "MainCollectionViewCell";
    // The least room between the title and the bottom of a short cell.
    static constexpr double kTitleMargin = 4;

    static std::shared_ptr<MainCollectionViewCell> create(ui::Rect frame = {});
    // What registering the cell's interface file gives: the cell with its outlets wired and
    // awakeFromNib called.
    static std::shared_ptr<MainCollectionViewCell> fromNib();
    // A grid's cell for `indexPath` (its interface file registered under `identifier`): white,
    // the icon named by the item's entry in `images` over its entry in `titles`.
    static std::shared_ptr<MainCollectionViewCell> forItem(ui::CollectionView& grid, const std::string& identifier,
                                                           const ui::IndexPath& indexPath,
                                                           const std::vector<std::string>& images,
                                                           const std::vector<std::string>& titles);
    explicit MainCollectionViewCell(ui::Rect frame = {});
    std::string className() const override { return "MainCollectionViewCell"; }

    const std::shared_ptr<ui::ImageView>& imgView() const { return imgView_; }
    const std::shared_ptr<ui::Label>& lab() const { return lab_; }

    void awakeFromNib() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> imgView_;
    std::shared_ptr<ui::Label> lab_;
    double labTop_ = 0;  // where the title goes when the cell is tall enough
};
