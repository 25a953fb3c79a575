#pragma once
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <memory>

namespace ui {

// Shows an image laid out by the content mode (scale-to-fill by default). Does not take
// touches unless told to.
class ImageView : public View {
public:
    static std::shared_ptr<ImageView> create(Rect frame = {});
    static std::shared_ptr<ImageView> create(std::shared_ptr<Image> image);
    explicit ImageView(Rect frame = {});
    std::string className() const override { return "ImageView"; }

    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    const std::shared_ptr<Image>& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<Image> image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on);
    // Drawn darkened where the image is opaque (a pressed button's image).
    bool isDimmed() const { return dimmed_; }
    void setDimmed(bool on);
    // The image drawn now (the highlighted one when highlighted and set).
    std::shared_ptr<Image> displayedImage() const;

    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;
    void draw(Painter& painter, const Rect& rect) override;

private:
    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> highlightedImage_;
    bool highlighted_ = false;
    bool dimmed_ = false;
};

}  // namespace ui
