/*
 * Holds a normal and a highlighted image and chooses between them through displayedImage, which
 * sizing and drawing both go through. Each setter asks for a redraw. A dimmed view draws a
 * translucent black template of the image over the image itself.
 */
#include "platform/ui/ImageView.h"

#include "platform/ui/Painter.h"

namespace ui {

std::shared_ptr<ImageView> ImageView::create(Rect frame) { return std::make_shared<ImageView>(frame); }

std::shared_ptr<ImageView> ImageView::create(std::shared_ptr<Image> image) {
    // With no image the view starts at zero size, and a later setImage does not resize it.
    Size s = image ? image->size() : Size{};
    auto view = std::make_shared<ImageView>(Rect(0, 0, s.width, s.height));
    view->setImage(std::move(image));
    return view;
}

ImageView::ImageView(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void ImageView::setImage(std::shared_ptr<Image> image) {
    image_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(std::shared_ptr<Image> image) {
    highlightedImage_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool on) {
    highlighted_ = on;
    setNeedsDisplay();
}

void ImageView::setDimmed(bool on) {
    dimmed_ = on;
    setNeedsDisplay();
}

std::shared_ptr<Image> ImageView::displayedImage() const {
    if (highlighted_ && highlightedImage_) return highlightedImage_;
    return image_;
}

Size ImageView::intrinsicContentSize() const {
    auto img = displayedImage();
    // Without an image this answers -1 by -1, while sizeThatFits below answers 0 by 0.
    return img ? img->size() : Size{-1, -1};
}

Size ImageView::sizeThatFits(Size) const {
    auto img = displayedImage();
    return img ? img->size() : Size{0, 0};
}

void ImageView::draw(Painter& painter, const Rect& rect) {
    auto img = displayedImage();
    if (!img) return;
    painter.drawImage(*img, rect, contentMode());
    // The tint is drawn after the image in the same rect and mode, so it darkens with 30% black
    // only where the image is opaque.
    if (dimmed_) painter.drawTemplateImage(*img, rect, contentMode(), Color::rgba(0, 0, 0, 0.3));
}

}  // namespace ui
