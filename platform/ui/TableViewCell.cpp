/*
 * Implements the list row. The text, detail and image views are created on first access inside
 * contentView_. layoutSubviews shrinks the content view to leave room for the accessory and the
 * separator, then places the subviews according to the cell style. draw paints the highlight, the
 * accessory glyph and the separator on the cell itself. setHighlighted and setSelected share one
 * path that decides whether the labels show highlighted.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Painter.h"

namespace ui {

namespace {
// Height of the separator line at the bottom of the cell, kept outside the content view.
constexpr double kSeparatorHeight = 0.5;
const Color kHighlight = Color::rgb255(217, 217, 217);
const Color kChevron = Color::rgb255(199, 199, 204);
const Color kValueDetail = Color::rgb255(142, 142, 147);
}  // namespace

std::shared_ptr<TableViewCell> TableViewCell::create(TableViewCellStyle style, const std::string& reuseIdentifier) {
    return std::make_shared<TableViewCell>(style, reuseIdentifier);
}

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, 44)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(Color::whiteColor());
    contentView_ = View::create(bounds());
    addSubview(contentView_);
}

std::shared_ptr<Label> TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = Label::create();
        textLabel_->setFont(Font::systemFont(17));
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    // The default style never has a detail label, so this returns nullptr each time.
    if (style_ == TableViewCellStyle::defaultStyle) return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = Label::create();
        // Subtitle puts small text under the title; the other style gets right-aligned text in the
        // value-detail colour.
        if (style_ == TableViewCellStyle::subtitle) {
            detailTextLabel_->setFont(Font::systemFont(12));
        } else {
            detailTextLabel_->setFont(Font::systemFont(17));
            detailTextLabel_->setTextColor(kValueDetail);
            detailTextLabel_->setTextAlignment(TextAlignment::right);
        }
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = ImageView::create();
        contentView_->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    accessoryType_ = type;
    setNeedsLayout();
    setNeedsDisplay();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    selectionStyle_ = style;
    setNeedsDisplay();
}

void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    // The labels highlight while the cell is selected or pressed, unless the selection style is
    // none.
    bool shows = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::none;
    if (textLabel_) textLabel_->setHighlighted(shows);
    if (detailTextLabel_) detailTextLabel_->setHighlighted(shows);
    setNeedsDisplay();
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
    highlighted_ = highlighted;
    // Keeps the stored selection and lets setSelected recompute what is shown from both flags.
    setSelected(selected_, animated);
}

void TableViewCell::setSeparatorInset(EdgeInsets inset) {
    separatorInset_ = inset;
    setNeedsDisplay();
}

void TableViewCell::setLayoutMargins(EdgeInsets margins) {
    layoutMargins_ = margins;
    setNeedsLayout();
}

// Clears only the selection and highlight state; label text, image and accessory stay as set.
void TableViewCell::prepareForReuse() {
    highlighted_ = false;
    selected_ = false;
    if (textLabel_) textLabel_->setHighlighted(false);
    if (detailTextLabel_) detailTextLabel_->setHighlighted(false);
}

void TableViewCell::setSeparator(bool visible, const Color& color, EdgeInsets tableInset) {
    separatorVisible_ = visible;
    separatorColor_ = color;
    // Kept apart from the cell's own inset set through setSeparatorInset.
    tableSeparatorInset_ = tableInset;
    // Layout is needed too, since the separator's visibility changes the content height.
    setNeedsLayout();
    setNeedsDisplay();
}

// Width kept free on the right for the accessory glyph.
double TableViewCell::accessoryWidth() const {
    switch (accessoryType_) {
        case TableViewCellAccessoryType::none: return 0;
        case TableViewCellAccessoryType::disclosureIndicator: return 33;
        case TableViewCellAccessoryType::checkmark: return 39;
    }
    return 0;
}

void TableViewCell::layoutSubviews() {
    Rect b = bounds();
    // A 320 by 44 cell with a disclosure indicator and a separator gets a 287 by 43.5 content
    // view.
    Rect content(0, 0, std::max(0.0, b.width() - accessoryWidth()),
                 std::max(0.0, b.height() - (separatorVisible_ ? kSeparatorHeight : 0)));
    contentView_->setFrame(content);
    layoutLabels(contentView_->bounds());
}

void TableViewCell::layoutLabels(const Rect& content) {
    // A list that empties its content view on reuse still gets its labels back once it sets them.
    auto reattach = [this](const std::shared_ptr<View>& v, bool used) {
        if (v && used && v->superview() != contentView_) contentView_->addSubview(v);
    };
    reattach(textLabel_, textLabel_ && !textLabel_->text().empty());
    reattach(detailTextLabel_, detailTextLabel_ && !detailTextLabel_->text().empty());
    reattach(imageView_, imageView_ && imageView_->image());

    double margin = layoutMargins_.left;
    double x = margin;
    if (imageView_ && imageView_->image()) {
        Size s = imageView_->image()->size();
        // The image is centred vertically at the left margin, and the text starts one margin after
        // it. With margin 15 and a 29-point image, text starts at x 59.
        imageView_->setFrame(Rect(margin, (content.height() - s.height) / 2, s.width, s.height));
        x = margin + s.width + margin;
    } else if (imageView_) {
        // An image view without an image collapses to zero size, and the text starts at the
        // margin.
        imageView_->setFrame(Rect(margin, content.height() / 2, 0, 0));
    }
    double width = std::max(0.0, content.width() - x - layoutMargins_.right);
    bool hasDetail = detailTextLabel_ && !detailTextLabel_->text().empty();
    switch (style_) {
        case TableViewCellStyle::defaultStyle:
            if (textLabel_) textLabel_->setFrame(Rect(x, 0, width, content.height()));
            break;
        case TableViewCellStyle::subtitle: {
            double th = textLabel_ ? textLabel_->intrinsicContentSize().height : 0;
            double dh = hasDetail ? detailTextLabel_->intrinsicContentSize().height : 0;
            // Title and detail are stacked and centred as a block. With content height 43.5, title
            // 20.5 and detail 14.5, top is 4.25.
            double top = (content.height() - th - dh) / 2;
            if (textLabel_) textLabel_->setFrame(Rect(x, top, width, th));
            if (detailTextLabel_) detailTextLabel_->setFrame(Rect(x, top + th, width, dh));
            break;
        }
        case TableViewCellStyle::value1: {
            // The title takes its natural width, up to the room available, and the right-aligned
            // detail fills the rest.
            double tw = textLabel_ ? std::min(width, textLabel_->intrinsicContentSize().width) : 0;
            if (textLabel_) textLabel_->setFrame(Rect(x, 0, tw, content.height()));
            if (detailTextLabel_) detailTextLabel_->setFrame(Rect(x + tw, 0, std::max(0.0, width - tw), content.height()));
            break;
        }
    }
}

void TableViewCell::draw(Painter& painter, const Rect& rect) {
    View::draw(painter, rect);
    Rect b = bounds();
    // Fills the whole cell under the same condition that highlights the labels.
    if ((selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::none)
        painter.fillRect(b, kHighlight);
    double midY = b.height() / 2;
    // Accessory glyphs are drawn against the right margin, inside the width kept out of the
    // content view.
    double right = b.width() - layoutMargins_.right;
    if (accessoryType_ == TableViewCellAccessoryType::disclosureIndicator) {
        painter.strokePolyline({{right - 7, midY - 6.5}, {right - 1, midY}, {right - 7, midY + 6.5}}, 2, kChevron);
    } else if (accessoryType_ == TableViewCellAccessoryType::checkmark) {
        // The checkmark takes the tint colour; the chevron uses a fixed colour.
        painter.strokePolyline({{right - 14, midY}, {right - 9, midY + 5}, {right, midY - 6}}, 2, tintColor());
    }
    if (separatorVisible_) {
        EdgeInsets inset = separatorInset();
        // The line fills the bottom strip that layoutSubviews left outside the content view.
        painter.fillRect(Rect(inset.left, b.height() - kSeparatorHeight,
                              std::max(0.0, b.width() - inset.left - inset.right), kSeparatorHeight),
                         separatorColor_);
    }
}

}  // namespace ui
