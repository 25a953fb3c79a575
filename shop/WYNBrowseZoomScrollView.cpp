/*
 * A scroll view that is its own zoom delegate. It zooms its single image view, and after each zoom
 * step it centres that view on any axis where the view is smaller than the scroll view. On an axis
 * where the view is larger, it pins the view to the leading edge. create must build it, because
 * createZoomScrollView registers the view through sharedAs.
 */
#include "shop/WYNBrowseZoomScrollView.h"

#include "platform/ui/ImageView.h"

#include <cmath>

std::shared_ptr<WYNBrowseZoomScrollView> WYNBrowseZoomScrollView::create(ui::Rect frame) {
    auto view = std::make_shared<WYNBrowseZoomScrollView>(frame);
    view->createZoomScrollView();
    return view;
}

WYNBrowseZoomScrollView::WYNBrowseZoomScrollView(ui::Rect frame) : ui::ScrollView(frame) {}

void WYNBrowseZoomScrollView::createZoomScrollView() {
    setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(sharedAs<WYNBrowseZoomScrollView>()));
    setMinimumZoomScale(kMinimumZoom);
    setMaximumZoomScale(kMaximumZoom);
    zoomImageView_ = ui::ImageView::create();
    zoomImageView_->setUserInteractionEnabled(true);
    addSubview(zoomImageView_);
}

std::shared_ptr<ui::View> WYNBrowseZoomScrollView::viewForZoomingInScrollView(ui::ScrollView&) {
    return zoomImageView_;
}

void WYNBrowseZoomScrollView::scrollViewDidZoom(ui::ScrollView&) {
    ui::Rect frame = zoomImageView_->frame();
    ui::Point origin = centredOrigin(frame.size, this->frame().size);
    zoomImageView_->setFrame(ui::Rect(origin.x, origin.y, frame.width(), frame.height()));
}

ui::Point WYNBrowseZoomScrollView::centredOrigin(ui::Size image, ui::Size area) {
    // Halves in double precision, rounded down in single precision.
    double x = image.width < area.width ? std::floor(static_cast<float>((area.width - image.width) / 2)) : 0;
    double y = image.height < area.height ? std::floor(static_cast<float>((area.height - image.height) / 2)) : 0;
    return {x, y};
}
