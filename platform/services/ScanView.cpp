/*
 * Draws the scanner's viewfinder: it dims everything outside scanFrame(), can outline the frame,
 * and marks its four corners. A clipping child area over the frame holds an image view that sweeps
 * down again and again, and a label centred on the frame shows a readying note. The hidden flags
 * of that label and that image double as state for isReadying and isScanAnimating. create() builds
 * the children before the first layoutSubviews, and each later layout repeats the same placement.
 */
#include "platform/services/ScanView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Painter.h"

namespace services {

std::shared_ptr<ScanView> ScanView::create(const ui::Rect& frame, const ScanViewStyle& style) {
    auto view = std::make_shared<ScanView>(frame, style);
    // A clear background leaves only the dim bands drawn in draw covering what lies behind.
    view->setBackgroundColor(ui::Color::clear());
    view->animationArea_ = ui::View::create();
    // Clipping hides the image while it rests above the frame and as it sweeps out past the
    // bottom.
    view->animationArea_->setClipsToBounds(true);
    // Taps pass through the sweep area.
    view->animationArea_->setUserInteractionEnabled(false);
    view->animationView_ = ui::ImageView::create();
    view->animationView_->setContentMode(ui::ContentMode::scaleToFill);
    view->animationView_->setHidden(true);
    view->animationArea_->addSubview(view->animationView_);
    view->addSubview(view->animationArea_);
    view->readyingLabel_ = ui::Label::create();
    view->readyingLabel_->setTextColor(ui::Color::whiteColor());
    view->readyingLabel_->setFont(ui::Font::systemFont(16));
    view->readyingLabel_->setTextAlignment(ui::TextAlignment::center);
    view->readyingLabel_->setHidden(true);
    view->addSubview(view->readyingLabel_);
    // Layout sets the children's frames, so it runs only after they exist.
    view->layoutSubviews();
    return view;
}

ScanView::ScanView(const ui::Rect& frame, ScanViewStyle style) : ui::View(frame), style_(std::move(style)) {}

void ScanView::layoutSubviews() {
    ui::Rect frame = scanFrame();
    animationArea_->setFrame(frame);
    // A running sweep keeps its frame so a relayout does not move it; only a hidden image goes
    // back to rest.
    if (!isScanAnimating()) animationView_->setFrame(restingFrame());
    // A 30-point label centred on the frame: a frame whose midY is 200 puts the label at y 185.
    readyingLabel_->setFrame(ui::Rect(frame.x(), frame.midY() - 15, frame.width(), 30));
}

// --- the note

void ScanView::startDeviceReadying(const std::string& text) {
    readyingLabel_->setText(text);
    readyingLabel_->setHidden(false);
}

void ScanView::stopDeviceReadying() { readyingLabel_->setHidden(true); }

bool ScanView::isReadying() const { return !readyingLabel_->isHidden(); }

// --- the animation

std::shared_ptr<ui::Image> ScanView::animationImage() const {
    // A style's own image takes precedence over the built-in grid or line.
    if (style_.animationImage) return style_.animationImage;
    return style_.animationStyle == ScanViewStyle::AnimationStyle::netGrid ? ScanViewStyle::gridImage()
                                                                           : ScanViewStyle::lineImage();
}

// Just above the frame, so the picture sweeps in from the top.
ui::Rect ScanView::restingFrame() const {
    ui::Rect area = animationArea_->bounds();
    // The grid image is as tall as the area; the line is 4 points high.
    double height = style_.animationStyle == ScanViewStyle::AnimationStyle::netGrid ? area.height() : 4;
    // A y of minus the height places the image just above the area, so clipping hides it while at
    // rest.
    return ui::Rect(0, -height, area.width(), height);
}

void ScanView::startScanAnimation() {
    if (style_.animationStyle == ScanViewStyle::AnimationStyle::none) return;
    animationView_->setImage(animationImage());
    ui::Rect rest = restingFrame();
    animationView_->setFrame(rest);
    animationView_->setHidden(false);
    // Travel for an area 200 high: the line rests at y -4 and travels 204, ending just below the
    // area. The grid rests at -200 and travels 200, ending exactly over the area.
    double travel = animationArea_->bounds().height() + (style_.animationStyle == ScanViewStyle::AnimationStyle::netGrid ? 0 : rest.height());
    ui::Point from{rest.midX(), rest.midY()};
    ui::Point to{rest.midX(), rest.midY() + travel};
    // Animates the layer's position, its centre, so the view's frame stays at rest throughout.
    ui::Animation sweep("position", from, to, animationDuration);
    // Repeats until stopScanAnimation removes it by key.
    sweep.repeatCount = ui::Animation::forever();
    animationView_->layer().addAnimation(sweep, animationKey);
}

void ScanView::stopScanAnimation() {
    animationView_->layer().removeAnimation(animationKey);
    // Hiding the image view is what makes isScanAnimating false again.
    animationView_->setHidden(true);
}

// The null check covers a call made before create has built the image view.
bool ScanView::isScanAnimating() const { return animationView_ && !animationView_->isHidden(); }

// --- drawing

void ScanView::draw(ui::Painter& painter, const ui::Rect& rect) {
    ui::View::draw(painter, rect);
    ui::Rect b = bounds();
    ui::Rect f = scanFrame();
    const ui::Color& dim = style_.outsideColor;
    // Four bands: above and below span the full width, left and right only the frame's height, so
    // no area is dimmed twice.
    painter.fillRect(ui::Rect(b.x(), b.y(), b.width(), f.y() - b.y()), dim);
    painter.fillRect(ui::Rect(b.x(), f.maxY(), b.width(), b.maxY() - f.maxY()), dim);
    painter.fillRect(ui::Rect(b.x(), f.y(), f.x() - b.x(), f.height()), dim);
    painter.fillRect(ui::Rect(f.maxX(), f.y(), b.maxX() - f.maxX(), f.height()), dim);
    // A 1-point outline with square corners.
    if (style_.showsOutline) painter.strokeRoundedRect(f, 0, 1, style_.outlineColor);
    drawCorners(painter, f);
}

void ScanView::drawCorners(ui::Painter& painter, const ui::Rect& f) const {
    double lw = style_.cornerLineWidth;
    // Inner corners sit on the frame's edge, outer ones a full line width outside it, and centred
    // ones half a width. With a line width of 4, outer legs start 4 points outside.
    double shift = style_.cornerPlacement == ScanViewStyle::CornerPlacement::inner   ? 0
                   : style_.cornerPlacement == ScanViewStyle::CornerPlacement::outer ? lw
                                                                                     : lw / 2;
    double left = f.x() - shift, top = f.y() - shift;
    double right = f.maxX() + shift, bottom = f.maxY() + shift;
    double w = style_.cornerWidth, h = style_.cornerHeight;
    const ui::Color& c = style_.cornerColor;
    // Each corner: a horizontal leg and a vertical leg meeting at the corner.
    painter.fillRect(ui::Rect(left, top, w, lw), c);
    painter.fillRect(ui::Rect(left, top, lw, h), c);
    painter.fillRect(ui::Rect(right - w, top, w, lw), c);
    painter.fillRect(ui::Rect(right - lw, top, lw, h), c);
    painter.fillRect(ui::Rect(left, bottom - lw, w, lw), c);
    painter.fillRect(ui::Rect(left, bottom - h, lw, h), c);
    painter.fillRect(ui::Rect(right - w, bottom - lw, w, lw), c);
    painter.fillRect(ui::Rect(right - lw, bottom - h, lw, h), c);
}

}  // namespace services
