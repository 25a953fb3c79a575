/*
 * Per-state tables of titles, attributed titles, title colours, images and background images feed
 * refresh. refresh copies the values for the current state into two children, the title label and
 * the image view. layoutSubviews then frames those children side by side inside the content
 * rectangle. Every setter and stateDidChange call refresh, which ends by asking for layout, so
 * frames follow each change. sizeThatFits adds the image and title widths to the content insets.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Painter.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// Bound given to the title label so that titleSize measures the text without any width or height
// limit.
constexpr double unlimited = 1e7;
// A combined state such as highlighted plus selected is a key of its own, so lookup matches it
// only against an entry set for exactly that combination.
unsigned key(ControlState s) { return static_cast<unsigned>(s); }
}  // namespace

std::shared_ptr<Button> Button::create(ButtonType type) { return std::make_shared<Button>(type); }

std::shared_ptr<Button> Button::create(Rect frame, ButtonType type) { return std::make_shared<Button>(type, frame); }

Button::Button(ButtonType type, Rect frame) : Control(frame), type_(type) {
    setOpaque(false);
    imageView_ = ImageView::create();
    imageView_->setContentMode(ContentMode::center);
    imageView_->setHidden(true);
    addSubview(imageView_);
    titleLabel_ = Label::create();
    titleLabel_->setFont(Font::systemFont(15));
    titleLabel_->setLineBreakMode(LineBreakMode::truncateMiddle);
    titleLabel_->setHidden(true);
    addSubview(titleLabel_);
}

template <class T>
std::optional<T> Button::lookup(const std::map<unsigned, T>& table, ControlState state) const {
    // Exact state first, then normal, else nothing. For example, a title set only for normal is
    // what a highlighted button shows.
    if (auto it = table.find(key(state)); it != table.end()) return it->second;
    if (auto it = table.find(key(ControlState::normal)); it != table.end()) return it->second;
    return std::nullopt;
}

void Button::setTitle(const std::optional<std::string>& title, ControlState state) {
    if (title) {
        titles_[key(state)] = *title;
    } else {
        titles_.erase(key(state));
    }
    refresh();
}

std::optional<std::string> Button::titleForState(ControlState state) const { return lookup(titles_, state); }

void Button::setAttributedTitle(const std::optional<AttributedString>& title, ControlState state) {
    if (title) {
        attributedTitles_[key(state)] = *title;
    } else {
        attributedTitles_.erase(key(state));
    }
    refresh();
}

std::optional<AttributedString> Button::attributedTitleForState(ControlState state) const {
    return lookup(attributedTitles_, state);
}

void Button::setTitleColor(const std::optional<Color>& color, ControlState state) {
    if (color) {
        titleColors_[key(state)] = *color;
    } else {
        titleColors_.erase(key(state));
    }
    refresh();
}

Color Button::titleColorForState(ControlState state) const {
    if (auto c = lookup(titleColors_, state)) return *c;
    // Without an explicit colour, a system button derives one. Disabled gives a fixed
    // half-transparent grey. Highlighted scales the tint's alpha to a fifth (1 becomes 0.2).
    // Otherwise it uses the tint itself. Custom buttons default to white.
    if (type_ == ButtonType::system) {
        if (hasState(state, ControlState::disabled)) return Color::rgba(0.5, 0.5, 0.5, 0.5);
        Color tint = tintColor();
        return hasState(state, ControlState::highlighted) ? tint.withAlpha(tint.alpha * 0.2) : tint;
    }
    return Color::whiteColor();
}

void Button::setImage(std::shared_ptr<Image> image, ControlState state) {
    if (image) {
        images_[key(state)] = std::move(image);
    } else {
        images_.erase(key(state));
    }
    refresh();
}

std::shared_ptr<Image> Button::imageForState(ControlState state) const {
    return lookup(images_, state).value_or(nullptr);
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlState state) {
    if (image) {
        backgroundImages_[key(state)] = std::move(image);
    } else {
        backgroundImages_.erase(key(state));
    }
    refresh();
}

std::shared_ptr<Image> Button::backgroundImageForState(ControlState state) const {
    return lookup(backgroundImages_, state).value_or(nullptr);
}

std::string Button::currentTitle() const {
    // An attributed title takes precedence over a plain one, in the same order refresh uses.
    if (auto a = attributedTitleForState(state())) return a->string();
    return titleForState(state()).value_or(std::string());
}

std::string Button::automationText() const {
    auto title = currentTitle();
    if (!title.empty()) return title;
    // The image names are tried foreground first, then background; the result is empty when
    // neither image has a name.
    if (auto image = currentImage(); image && !image->name().empty()) return image->name();
    if (auto image = currentBackgroundImage(); image && !image->name().empty()) return image->name();
    return {};
}

std::shared_ptr<Image> Button::currentImage() const { return imageForState(state()); }
std::shared_ptr<Image> Button::currentBackgroundImage() const { return backgroundImageForState(state()); }
Color Button::currentTitleColor() const { return titleColorForState(state()); }

void Button::setContentEdgeInsets(EdgeInsets e) {
    contentInsets_ = e;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(EdgeInsets e) {
    imageInsets_ = e;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(EdgeInsets e) {
    titleInsets_ = e;
    setNeedsLayout();
}

void Button::stateDidChange() { refresh(); }

void Button::refresh() {
    ControlState s = state();
    if (auto a = attributedTitleForState(s)) {
        titleLabel_->setAttributedText(*a);
    } else {
        titleLabel_->setText(titleForState(s).value_or(std::string()));
    }
    titleLabel_->setTextColor(titleColorForState(s));
    // An empty title hides the label so it draws nothing.
    titleLabel_->setHidden(titleLabel_->text().empty());
    auto img = imageForState(s);
    imageView_->setImage(img);
    imageView_->setHidden(!img);
    // Dims only a fallback image. An image set for exactly this state is drawn as given, while the
    // normal image shown during a press is dimmed.
    imageView_->setDimmed(isHighlighted() && adjustsImageWhenHighlighted_ &&
                          !images_.count(static_cast<unsigned>(s)));
    // The title or image size may have changed, so the frames must be recomputed.
    setNeedsLayout();
}

Size Button::titleSize() const {
    if (titleLabel_->text().empty()) return {0, 0};
    return titleLabel_->sizeThatFits({unlimited, unlimited});
}

Size Button::imageSize() const {
    auto img = currentImage();
    return img ? img->size() : Size{0, 0};
}

Rect Button::contentRectForBounds(const Rect& b) const {
    // With insets larger than the bounds, the width or height becomes negative; the callers clamp
    // with max(0, …).
    return Rect(b.x() + contentInsets_.left, b.y() + contentInsets_.top,
                b.width() - contentInsets_.left - contentInsets_.right,
                b.height() - contentInsets_.top - contentInsets_.bottom);
}

namespace {

Rect inset(const Rect& r, const EdgeInsets& e) {
    return Rect(r.x() + e.left, r.y() + e.top, r.width() - e.left - e.right, r.height() - e.top - e.bottom);
}

// Places an element of the [image, title] group in `area`: `before` is the width of what
// precedes it in the group, `group` the group's width.
Rect place(const Rect& area, Size size, double before, double group, ContentHorizontalAlignment h,
           ContentVerticalAlignment v) {
    // Example: area x 0, width 100, image 20, title 40, so the group is 60. Centred, the image
    // sits at 20 and the title at 20 + 20 = 40. Right-aligned, the image starts at 40. With fill,
    // the title's width becomes 100 - (60 - 40) = 80.
    double x, width = size.width;
    switch (h) {
        case ContentHorizontalAlignment::left: x = area.x() + before; break;
        case ContentHorizontalAlignment::right: x = area.maxX() - group + before; break;
        case ContentHorizontalAlignment::fill:
            // Stretched over what the rest of the group leaves of the area.
            x = area.x() + before;
            width = std::max(0.0, area.width() - (group - size.width));
            break;
        // Centre, and any other horizontal value, splits the leftover width equally on both sides
        // of the group.
        default: x = area.x() + (area.width() - group) / 2 + before; break;
    }
    double y, height = size.height;
    switch (v) {
        case ContentVerticalAlignment::top: y = area.y(); break;
        case ContentVerticalAlignment::bottom: y = area.maxY() - height; break;
        case ContentVerticalAlignment::fill:
            y = area.y();
            height = area.height();
            break;
        default: y = area.y() + (area.height() - height) / 2; break;
    }
    return Rect(x, y, width, height);
}

}  // namespace

Rect Button::imageRectForContentRect(const Rect& content) const {
    Size is = imageSize();
    // With no image, a zero rect at the content's centre gives the image view no space in the
    // layout.
    if (is.width <= 0 || is.height <= 0) return Rect(content.midX(), content.midY(), 0, 0);
    Rect area = inset(content, imageInsets_);
    // The image is clipped to the area its own insets leave.
    is.width = std::min(is.width, std::max(0.0, area.width()));
    is.height = std::min(is.height, std::max(0.0, area.height()));
    Size ts = titleSize();
    // The group width is computed the same way as in titleRectForContentRect, so the image and
    // title agree on where the group starts.
    double tw = std::min(ts.width, std::max(0.0, inset(content, titleInsets_).width() - is.width));
    return place(area, is, 0, is.width + tw, contentHorizontalAlignment(), contentVerticalAlignment());
}

Rect Button::titleRectForContentRect(const Rect& content) const {
    Size ts = titleSize();
    // With no title, a zero rect at the centre, as for a missing image.
    if (ts.width <= 0) return Rect(content.midX(), content.midY(), 0, 0);
    Rect area = inset(content, titleInsets_);
    Size is = imageSize();
    is.width = std::min(is.width, std::max(0.0, inset(content, imageInsets_).width()));
    // The title gets only the width the image leaves, so a long title is framed narrower than it
    // measures.
    ts.width = std::min(ts.width, std::max(0.0, area.width() - is.width));
    ts.height = std::min(ts.height, std::max(0.0, area.height()));
    // The title starts right after the image, offset by the image's width inside the group.
    return place(area, ts, is.width, is.width + ts.width, contentHorizontalAlignment(), contentVerticalAlignment());
}

void Button::layoutSubviews() {
    Rect content = contentRectForBounds(bounds());
    imageView_->setFrame(imageRectForContentRect(content));
    titleLabel_->setFrame(titleRectForContentRect(content));
}

Size Button::sizeThatFits(Size) const {
    Size is = imageSize(), ts = titleSize();
    // A button with no image, no title and no background answers a fixed 30 by 34.
    if (is.width <= 0 && ts.width <= 0 && !currentBackgroundImage()) return {30, 34};
    double w = is.width + ts.width, h = std::max(is.height, ts.height);
    if (auto bg = currentBackgroundImage()) {
        // A background image sets a minimum. For example, a title of 40 by 18 with a 60 by 30
        // background gives 60 by 30 before the insets are added.
        w = std::max(w, bg->size().width);
        h = std::max(h, bg->size().height);
    }
    // Rounded up to whole points: 40.3 plus insets of 10 gives 51.
    return {std::ceil(w + contentInsets_.left + contentInsets_.right),
            std::ceil(h + contentInsets_.top + contentInsets_.bottom)};
}

// The offered size is ignored, since sizeThatFits does not use it.
Size Button::intrinsicContentSize() const { return sizeThatFits({}); }

void Button::draw(Painter& painter, const Rect& rect) {
    // Only the background is drawn here, stretched over the rect passed in; the title and the
    // image draw as subviews.
    if (auto bg = currentBackgroundImage()) painter.drawImage(*bg, rect, ContentMode::scaleToFill);
}

}  // namespace ui
