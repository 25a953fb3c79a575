#pragma once
#include "platform/services/ScanViewStyle.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace services {

// What the scanner draws over the camera's picture: the area outside the scan frame dimmed,
// the frame's outline and corner marks, the animation moving down inside the frame, and a
// note while the camera starts.
class ScanView : public ui::View {
public:
    static std::shared_ptr<ScanView> create(const ui::Rect& frame, const ScanViewStyle& style);
    ScanView(const ui::Rect& frame, ScanViewStyle style);
    std::string className() const override { return "ScanView"; }

    const ScanViewStyle& style() const { return style_; }
    // The scan frame in the view's own coordinates.
    ui::Rect scanFrame() const { return style_.scanFrame(bounds()); }

    // The note under the frame's centre while the camera starts.
    void startDeviceReadying(const std::string& text);
    void stopDeviceReadying();
    bool isReadying() const;

    void startScanAnimation();
    void stopScanAnimation();
    bool isScanAnimating() const;

    void layoutSubviews() override;
    void draw(ui::Painter& painter, const ui::Rect& rect) override;

    static constexpr double animationDuration = 1.6;
    static constexpr const char* animationKey = "scan";

private:
    void drawCorners(ui::Painter& painter, const ui::Rect& frame) const;
    std::shared_ptr<ui::Image> animationImage() const;
    ui::Rect restingFrame() const;

    ScanViewStyle style_;
    std::shared_ptr<ui::View> animationArea_;
    std::shared_ptr<ui::ImageView> animationView_;
    std::shared_ptr<ui::Label> readyingLabel_;
};

}  // namespace services
