#pragma once
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <memory>

namespace ui {
class ImageView;
}

// The zooming area of a browser page: its one image view zooms between 1 and 3 times and,
// while smaller than the area, stays centred on whole points.
class WYNBrowseZoomScrollView : public ui::ScrollView, public ui::ScrollViewDelegate {
public:
    static constexpr double kMinimumZoom = 1;
    static constexpr double kMaximumZoom = 3;

    static std::shared_ptr<WYNBrowseZoomScrollView> create(ui::Rect frame);
    explicit WYNBrowseZoomScrollView(ui::Rect frame);
    std::string className() const override { return "WYNBrowseZoomScrollView"; }

    const std::shared_ptr<ui::ImageView>& zoomImageView() const { return zoomImageView_; }

    // --- ui::ScrollViewDelegate (its own)
    std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView&) override;
    void scrollViewDidZoom(ui::ScrollView&) override;

    // The image view's origin for its size inside an area of the given size.
    static ui::Point centredOrigin(ui::Size image, ui::Size area);

private:
    void createZoomScrollView();

    std::shared_ptr<ui::ImageView> zoomImageView_;
};
