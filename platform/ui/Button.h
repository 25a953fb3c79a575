#pragma once
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ui {

enum class ButtonType { custom, system };

// A control with a title and images per state. A state without its own value falls back to
// the normal state's, as on the phone (highlighted+selected included). The image and the
// title sit side by side, centred in the content rectangle, each shifted by its edge insets.
class Button : public Control {
public:
    static std::shared_ptr<Button> create(ButtonType type = ButtonType::custom);
    static std::shared_ptr<Button> create(Rect frame, ButtonType type = ButtonType::custom);
    explicit Button(ButtonType type = ButtonType::custom, Rect frame = {});
    std::string className() const override { return "Button"; }
    // The title; a button without one answers to its image's name, as a phone labels an
    // image-only control by default.
    std::string automationText() const override;
    ButtonType buttonType() const { return type_; }

    void setTitle(const std::optional<std::string>& title, ControlState state = ControlState::normal);
    std::optional<std::string> titleForState(ControlState state) const;
    void setAttributedTitle(const std::optional<AttributedString>& title, ControlState state = ControlState::normal);
    std::optional<AttributedString> attributedTitleForState(ControlState state) const;
    void setTitleColor(const std::optional<Color>& color, ControlState state = ControlState::normal);
    Color titleColorForState(ControlState state) const;
    void setImage(std::shared_ptr<Image> image, ControlState state = ControlState::normal);
    std::shared_ptr<Image> imageForState(ControlState state) const;
    void setBackgroundImage(std::shared_ptr<Image> image, ControlState state = ControlState::normal);
    std::shared_ptr<Image> backgroundImageForState(ControlState state) const;

    std::string currentTitle() const;  // empty when none
    std::shared_ptr<Image> currentImage() const;
    std::shared_ptr<Image> currentBackgroundImage() const;
    Color currentTitleColor() const;

    // The title label (font, alignment, lines) and the image view (content mode, clipping).
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(EdgeInsets e);
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(EdgeInsets e);
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(EdgeInsets e);
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool on) { adjustsImageWhenHighlighted_ = on; }

    // Frames the layout gives the image and the title (bounds coordinates).
    Rect imageRectForContentRect(const Rect& contentRect) const;
    Rect titleRectForContentRect(const Rect& contentRect) const;
    Rect contentRectForBounds(const Rect& bounds) const;

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;
    void draw(Painter& painter, const Rect& rect) override;

protected:
    void stateDidChange() override;

private:
    template <class T>
    std::optional<T> lookup(const std::map<unsigned, T>& table, ControlState state) const;
    void refresh();
    Size titleSize() const;
    Size imageSize() const;

    ButtonType type_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, AttributedString> attributedTitles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, std::shared_ptr<Image>> images_;
    std::map<unsigned, std::shared_ptr<Image>> backgroundImages_;
    EdgeInsets contentInsets_, imageInsets_, titleInsets_;
    bool adjustsImageWhenHighlighted_ = true;
};

}  // namespace ui
