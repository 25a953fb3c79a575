/*
 * Builds a sideways-scrolling row of tab labels with a slider view under the selected one. rebuild
 * makes one label per title, and layoutItems computes the item frames, the content size and the
 * slider position. layoutSubviews runs layoutItems again only when the bounds size differs from
 * the last layout. Selection from code goes through setSelectedIndex, which recolours, moves the
 * slider and scrolls. Taps arrive through handleTapEnded and tapItem, and only tapItem reports to
 * the callback and the delegate.
 */
#include "platform/ui/SlidingTabBar.h"

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

namespace ui {

namespace {
// Item widths add this on both sides of a title; the slider adds it only once, so it reaches half
// of it past each side of the text.
constexpr double kItemPadding = 10;  // each side of a title that sets its item's width
constexpr double kSliderAnimation = 0.25;
}  // namespace

std::shared_ptr<SlidingTabBar> SlidingTabBar::create() {
    return create(Rect(0, 0, Screen::main().size().width, kDefaultHeight));
}

std::shared_ptr<SlidingTabBar> SlidingTabBar::create(Rect frame) { return std::make_shared<SlidingTabBar>(frame); }

SlidingTabBar::SlidingTabBar(Rect frame) : ScrollView(frame) {
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    slider_ = View::create();
    slider_->setBackgroundColor(sliderColor_);
    addSubview(slider_);
}

void SlidingTabBar::setTitles(std::vector<std::string> titles) {
    titles_ = std::move(titles);
    // A shorter list resets the selection to 0, so selected_ never points past the titles; with no
    // titles, itemFrame(0) is empty.
    if (selected_ >= static_cast<int>(titles_.size())) selected_ = 0;
    rebuild();
}

void SlidingTabBar::setTitleColor(const Color& c) {
    titleColor_ = c;
    updateColors();
}

void SlidingTabBar::setSelectedTitleColor(const Color& c) {
    selectedTitleColor_ = c;
    updateColors();
}

void SlidingTabBar::setFont(const Font& f) {
    font_ = f;
    for (auto& l : labels_) l->setFont(f);
    layoutItems();
}

void SlidingTabBar::setSliderColor(const Color& c) {
    sliderColor_ = c;
    slider_->setBackgroundColor(c);
}

void SlidingTabBar::setSliderHeight(double h) {
    sliderHeight_ = h;
    moveSlider(false);
}

void SlidingTabBar::setItemWidth(double w) {
    // A negative width becomes 0, which means fit the titles.
    itemWidth_ = std::max(0.0, w);
    layoutItems();
}

void SlidingTabBar::rebuild() {
    for (auto& l : labels_) l->removeFromSuperview();
    labels_.clear();
    for (const auto& t : titles_) {
        auto label = Label::create();
        label->setText(t);
        label->setFont(font_);
        label->setTextAlignment(TextAlignment::center);
        // Placing each label below the slider keeps the slider drawn on top of the text.
        insertSubviewBelow(label, slider_);
        labels_.push_back(label);
    }
    updateColors();
    layoutItems();
}

void SlidingTabBar::layoutItems() {
    double width = bounds().width(), height = bounds().height();
    // Recorded so that layoutSubviews can skip the work while the size stays the same.
    laidOutSize_ = bounds().size;
    size_t n = titles_.size();
    frames_.assign(n, Rect());
    std::vector<double> widths(n, itemWidth_);
    // Example: a bar 320 wide with 4 titles gives a share of 80; if every title plus 20 is at most
    // 80, all items are 80 wide; if one needs 90, each item keeps its measured width.
    if (itemWidth_ <= 0 && n > 0) {
        double share = width / static_cast<double>(n);
        bool fits = true;
        for (size_t i = 0; i < n; ++i) {
            widths[i] = TextMeasure::sizeOneLine(titles_[i], font_).width + 2 * kItemPadding;
            if (widths[i] > share) fits = false;
        }
        if (fits) widths.assign(n, share);
    }
    double x = 0;
    for (size_t i = 0; i < n; ++i) {
        // Items sit end to end from x = 0 at the full bar height, so the content width is the sum
        // of the widths.
        frames_[i] = Rect(x, 0, widths[i], height);
        labels_[i]->setFrame(frames_[i]);
        x += widths[i];
    }
    setContentSize({x, height});
    moveSlider(false);
    // A layout that shrinks the content must not leave the bar scrolled past its end.
    clampContentOffset();
}

void SlidingTabBar::layoutSubviews() {
    ScrollView::layoutSubviews();
    // laidOutSize_ starts at {-1, -1}, so the first layout pass always places the items.
    if (!(laidOutSize_ == bounds().size)) layoutItems();
}

void SlidingTabBar::updateColors() {
    for (size_t i = 0; i < labels_.size(); ++i)
        labels_[i]->setTextColor(static_cast<int>(i) == selected_ ? selectedTitleColor_ : titleColor_);
}

Rect SlidingTabBar::itemFrame(int index) const {
    if (index < 0 || index >= static_cast<int>(frames_.size())) return Rect();
    return frames_[index];
}

std::shared_ptr<Label> SlidingTabBar::itemLabel(int index) const {
    if (index < 0 || index >= static_cast<int>(labels_.size())) return nullptr;
    return labels_[index];
}

Rect SlidingTabBar::sliderFrame() const {
    Rect item = itemFrame(selected_);
    // With no selected item the slider is zero wide, at the bottom edge.
    if (item.isEmpty()) return Rect(0, bounds().height() - sliderHeight_, 0, sliderHeight_);
    double textWidth = TextMeasure::sizeOneLine(titles_[selected_], font_).width;
    // Example: item 80 wide, text 40 gives w = 50, centred so that x = midX - 25; a text wider
    // than its item is capped at the item's width.
    double w = std::min(item.width(), textWidth + kItemPadding);
    return Rect(item.midX() - w / 2, bounds().height() - sliderHeight_, w, sliderHeight_);
}

void SlidingTabBar::moveSlider(bool animated) {
    Rect target = sliderFrame();
    if (animated) {
        auto slider = slider_;
        // The animation block captures the slider and the target rectangle, not the bar.
        View::animate(kSliderAnimation, [slider, target] { slider->setFrame(target); });
    } else {
        slider_->setFrame(target);
    }
}

void SlidingTabBar::scrollSelectedIntoView(bool animated) {
    Rect item = itemFrame(selected_);
    // Nothing to do when there is no item or the content fits the bar.
    if (item.isEmpty() || !canScrollHorizontally()) return;
    // Aims to centre the item, then clamps; example: bar 320, item midX 500 gives x 340, cut down
    // to the largest offset if the content ends sooner.
    Point target = clampedOffset({item.midX() - bounds().width() / 2, contentOffset().y});
    if (!(target == contentOffset())) setContentOffset(target, animated);
}

void SlidingTabBar::setSelectedIndex(int index, bool animated) {
    // Out-of-range indexes are ignored; selecting the current index again still runs the updates.
    if (index < 0 || index >= static_cast<int>(titles_.size())) return;
    selected_ = index;
    updateColors();
    moveSlider(animated);
    scrollSelectedIntoView(animated);
}

void SlidingTabBar::tapItem(int index) {
    // A tap on the item that is already selected neither changes nor reports anything.
    if (index < 0 || index >= static_cast<int>(titles_.size()) || index == selected_) return;
    // Holds the bar alive in case the callback or the delegate removes it.
    auto keep = sharedAs<SlidingTabBar>();
    setSelectedIndex(index, true);
    if (callback_) callback_(index);
    if (auto d = tabDelegate_.lock()) d->slidingTabBarDidSelectIndex(*this, index);
}

void SlidingTabBar::handleTapEnded(Point point) {
    // The point is in bounds coordinates, which already include the content offset, so it compares
    // directly with frames_; the first item that contains it wins. Unlike the base class, a tap
    // outside every item is not passed on.
    for (size_t i = 0; i < frames_.size(); ++i)
        if (frames_[i].contains(point)) {
            tapItem(static_cast<int>(i));
            return;
        }
}

}  // namespace ui
