/*
 * Lays out a navigation bar for one NavigationItem: its left items or a back button, its right
 * items and a title, in a strip contentHeight tall at the bottom of the bounds. setItem subscribes
 * to the item's changes, and each change, like setItem itself, calls rebuild. rebuild discards
 * every item view, makes new ones and lays them out at once. Items without a custom view become
 * BarItemControl instances sized to their image or title, at least kMinItemWidth wide.
 * layoutSubviews packs the left views from the left edge and the right views from the right edge,
 * then centres the title.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/Control.h"
#include "platform/ui/Painter.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double kItemFontSize = 17;
constexpr double kEdgeMargin = 8;
constexpr double kItemSpacing = 8;
constexpr double kMinItemWidth = 44;

// A bar button: draws the item's image (tinted unless it is an original rendering) or title
// in the current tint, and performs the item on touch-up-inside.
class BarItemControl : public Control {
public:
    explicit BarItemControl(std::shared_ptr<BarButtonItem> item) : item_(std::move(item)) {
        setBackgroundColor(std::nullopt);
        setOpaque(false);
        std::weak_ptr<BarButtonItem> weakItem = item_;
        addAction(
            [weakItem](Control&) {
                if (auto i = weakItem.lock()) i->perform();
            },
            ControlEvent::touchUpInside);
        // The enabled state is read once; the bar makes new controls on every rebuild.
        setEnabled(item_->isEnabled());
    }
    std::string className() const override { return "BarButtonItem"; }
    // An image item answers to its image's name, as a phone labels an image-only control.
    std::string automationText() const override { return item_->image() ? item_->image()->name() : item_->title(); }
    const std::shared_ptr<BarButtonItem>& item() const { return item_; }

    Size intrinsicContentSize() const override {
        // Narrow items are widened to the minimum: a 24-wide image or title gives 44, and a
        // 60.3-wide title gives 61.
        if (auto img = item_->image()) return {std::max(kMinItemWidth, img->size().width), NavigationBar::contentHeight};
        auto s = TextMeasure::sizeOneLine(item_->title(), font());
        return {std::max(kMinItemWidth, std::ceil(s.width)), NavigationBar::contentHeight};
    }

    void draw(Painter& painter, const Rect& rect) override {
        (void)rect;
        Color tint = item_->tintColor().value_or(tintColor());
        // A disabled item draws at 35% of the tint's alpha.
        if (!item_->isEnabled()) tint = tint.withAlpha(tint.alpha * 0.35);
        if (auto img = item_->image()) {
            Size s = img->size();
            // Centred and rounded to whole points, so the image lands on the point grid.
            Rect r(std::round((bounds().width() - s.width) / 2), std::round((bounds().height() - s.height) / 2),
                   s.width, s.height);
            if (img->renderOriginal())
                painter.drawImage(*img, r, ContentMode::scaleToFill, isHighlighted() ? 0.3 : 1);
            else
                painter.drawTemplateImage(*img, r, ContentMode::scaleToFill,
                                          isHighlighted() ? tint.withAlpha(tint.alpha * 0.3) : tint);
            return;
        }
        Painter::TextStyle style;
        style.font = font();
        style.color = isHighlighted() ? tint.withAlpha(tint.alpha * 0.3) : tint;
        style.alignment = TextAlignment::center;
        painter.drawText(item_->title(), bounds(), style);
    }

protected:
    // Highlight or enabled changes redraw with the dimmed or full tint.
    void stateDidChange() override { setNeedsDisplay(); }

private:
    Font font() const {
        // The done style draws bold; every other style draws regular at the same size.
        return item_->style() == BarButtonItemStyle::done ? Font::boldSystemFont(kItemFontSize)
                                                          : Font::systemFont(kItemFontSize);
    }
    std::shared_ptr<BarButtonItem> item_;
};

}  // namespace

std::shared_ptr<NavigationBar> NavigationBar::create(Rect frame) { return std::make_shared<NavigationBar>(frame); }

NavigationBar::NavigationBar(Rect frame) : View(frame) { setBackgroundColor(Color::white(0.97)); }

void NavigationBar::setBarTintColor(std::optional<Color> c) {
    barTintColor_ = c;
    // Clearing the bar tint brings back the default background.
    setBackgroundColor(c ? c : std::optional<Color>(Color::white(0.97)));
}

void NavigationBar::setTitleColor(const Color& c) {
    titleColor_ = c;
    // Only the label the bar made for a text title is restyled in place; a custom title view is
    // left alone.
    if (auto label = std::dynamic_pointer_cast<Label>(titleView_); label && item_ && !item_->titleView())
        label->setTextColor(c);
}

void NavigationBar::setTitleFont(const Font& f) {
    titleFont_ = f;
    if (auto label = std::dynamic_pointer_cast<Label>(titleView_); label && item_ && !item_->titleView())
        label->setFont(f);
    // A new font changes the title's measured width, so layout runs again.
    setNeedsLayout();
}

void NavigationBar::setItem(std::shared_ptr<NavigationItem> item, std::function<void()> backAction) {
    // The previous item stops rebuilding this bar. Setting the same item again keeps its handler,
    // which is replaced just below.
    if (item_ && item_ != item) item_->setChangeHandler(nullptr);
    item_ = std::move(item);
    backAction_ = std::move(backAction);
    if (item_) {
        // The handler keeps this raw pointer and checks the bar is still alive before rebuilding.
        std::weak_ptr<Responder> alive = weak_from_this();
        item_->setChangeHandler([this, alive] {
            if (alive.lock()) rebuild();
        });
    }
    rebuild();
}

std::shared_ptr<View> NavigationBar::viewForItem(const std::shared_ptr<BarButtonItem>& item) {
    // A custom view is added as it is, with its own frame.
    if (item->customView()) return item->customView();
    auto control = std::make_shared<BarItemControl>(item);
    Size s = control->intrinsicContentSize();
    control->setFrame(Rect(0, 0, s.width, s.height));
    return control;
}

void NavigationBar::rebuild() {
    for (auto& v : leftViews_) v->removeFromSuperview();
    for (auto& v : rightViews_) v->removeFromSuperview();
    if (titleView_) titleView_->removeFromSuperview();
    leftViews_.clear();
    rightViews_.clear();
    titleView_.reset();
    if (!item_) return;

    // Explicit left items take precedence. A back button appears only when a back action was given
    // and the item does not hide it.
    if (!item_->leftBarButtonItems().empty()) {
        for (auto& i : item_->leftBarButtonItems()) leftViews_.push_back(viewForItem(i));
    } else if (backAction_ && !item_->hidesBackButton()) {
        auto back = BarButtonItem::create(std::string(defaultBackTitle));
        back->setAction(backAction_);
        leftViews_.push_back(viewForItem(back));
    }
    for (auto& i : item_->rightBarButtonItems()) rightViews_.push_back(viewForItem(i));
    // A custom title view takes precedence over the title text; an empty title gives no title
    // view.
    if (item_->titleView()) {
        titleView_ = item_->titleView();
    } else if (!item_->title().empty()) {
        auto label = Label::create();
        label->setText(item_->title());
        label->setFont(titleFont_);
        label->setTextColor(titleColor_);
        label->setTextAlignment(TextAlignment::center);
        titleView_ = label;
    }
    for (auto& v : leftViews_) addSubview(v);
    for (auto& v : rightViews_) addSubview(v);
    if (titleView_) addSubview(titleView_);
    setNeedsLayout();
    // Laid out at once, so the frames are valid as soon as rebuild returns.
    layoutIfNeeded();
}

void NavigationBar::layoutSubviews() {
    const double w = bounds().width();
    // A bar taller than contentHeight leaves the extra height above the items.
    const double top = bounds().height() - contentHeight;
    double left = kEdgeMargin;
    for (auto& v : leftViews_) {
        Rect f = v->frame();
        v->setFrame(Rect(left, top + (contentHeight - f.height()) / 2, f.width(), f.height()));
        left += f.width() + kItemSpacing;
    }
    double right = w - kEdgeMargin;
    for (auto& v : rightViews_) {
        Rect f = v->frame();
        // Right views are placed right to left in list order, so the first item sits at the right
        // edge.
        right -= f.width();
        v->setFrame(Rect(right, top + (contentHeight - f.height()) / 2, f.width(), f.height()));
        right -= kItemSpacing;
    }
    if (!titleView_) return;
    Rect f = titleView_->frame();
    double tw = f.width(), th = f.height();
    // Only the label the bar made is resized; a custom title view keeps its own frame size.
    if (std::dynamic_pointer_cast<Label>(titleView_) && !item_->titleView()) {
        Size s = titleView_->sizeThatFits(Size{w, contentHeight});
        // The title keeps clear of the items on both sides.
        double room = std::max(0.0, 2 * std::min(w / 2 - left, right - w / 2));
        tw = std::min(std::ceil(s.width), room);
        th = contentHeight;
    }
    // Centred on the whole bar width, not on the gap between the items.
    titleView_->setFrame(Rect((w - tw) / 2, top + (contentHeight - th) / 2, tw, th));
}

}  // namespace ui
