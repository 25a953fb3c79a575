#pragma once
#include "platform/ui/CollectionViewCell.h"

#include <functional>
#include <memory>

class WYNBrowseLoadingView;
class WYNBrowseZoomScrollView;
namespace ui {
class TapGestureRecognizer;
}

// One page of the image browser: the zooming area over the whole screen, the loading mark in
// its middle, and a tap anywhere that tells the browser.
class WYNBrowseCollectionViewCell : public ui::CollectionViewCell {
public:
    using TapBlock = std::function<void(WYNBrowseCollectionViewCell& cell)>;
    static constexpr double kLoadingSide = 30;

    static std::shared_ptr<WYNBrowseCollectionViewCell> create(ui::Rect frame = {});
    explicit WYNBrowseCollectionViewCell(ui::Rect frame = {});
    std::string className() const override { return "WYNBrowseCollectionViewCell"; }

    const std::shared_ptr<WYNBrowseZoomScrollView>& zoomScrollView() const { return zoomScrollView_; }
    const std::shared_ptr<WYNBrowseLoadingView>& loadingView() const { return loadingView_; }
    void tapClick(TapBlock block) { tapBlock_ = std::move(block); }
    void tapGesture();

private:
    void createCell();

    std::shared_ptr<WYNBrowseZoomScrollView> zoomScrollView_;
    std::shared_ptr<WYNBrowseLoadingView> loadingView_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
    TapBlock tapBlock_;
};
