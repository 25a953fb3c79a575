/*
 * Covers a view with a centred dark rounded box that holds a spinner or a custom view above two
 * wrapping labels. It also keeps a short record of the message texts shown in a window. Every
 * setter ends in rebuild, which hides the rows that should not show and asks for layout and
 * display. layoutSubviews then stacks the visible rows inside box_, and draw paints the box and
 * the optional dimming. Hiding either removes the overlay from its superview or only hides it, at
 * once or from a run-loop timer that holds just a weak reference. A reset hook registered at the
 * end empties the message record.
 */
#include "platform/ui/ProgressOverlay.h"

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/ResetRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Painter.h"
#include "platform/ui/StatusIcon.h"
#include "platform/ui/TextEngine.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Once the record holds more than this, the oldest entry is erased, so no more than 20 time and
// text pairs are kept.
constexpr size_t kShownMessagesKept = 20;

// The function-local static is created on first use, so the reset hook registered at static
// initialisation can clear it safely whatever the order.
std::vector<std::pair<double, std::string>>& shownMessages() {
    static std::vector<std::pair<double, std::string>> shown;
    return shown;
}

// Values are in points. kMargin pads the box around its content and narrows the label width.
// kPadding separates stacked rows. kMinBoxSide is the smallest box width, and also the smallest
// height outside text mode.
constexpr double kMargin = 20;
constexpr double kPadding = 4;
constexpr double kCornerRadius = 10;
constexpr double kMinBoxSide = 110;

// Twelve fading spokes, the phone's large white spinner.
class Spinner : public View {
public:
    Spinner() : View(Rect(0, 0, 37, 37)) {
        setOpaque(false);
        setUserInteractionEnabled(false);
    }
    std::string className() const override { return "ActivityIndicator"; }
    void draw(Painter& painter, const Rect&) override {
        Point c{bounds().midX(), bounds().midY()};
        double r = std::min(bounds().width(), bounds().height()) / 2;
        for (int i = 0; i < 12; ++i) {
            // Spoke i sits at i·30°, runs from 45% to 95% of the radius (18.5 for the 37-point
            // square), and its alpha climbs from 0.25 at i = 0 to 1.0 at i = 11.
            double a = i * M_PI / 6;
            Point from{c.x + std::cos(a) * r * 0.45, c.y + std::sin(a) * r * 0.45};
            Point to{c.x + std::cos(a) * r * 0.95, c.y + std::sin(a) * r * 0.95};
            painter.strokeLine(from, to, 3, Color::whiteColor().withAlpha(0.25 + 0.75 * i / 11.0));
        }
    }
};

}  // namespace

std::shared_ptr<ProgressOverlay> ProgressOverlay::create(Rect frame) { return std::make_shared<ProgressOverlay>(frame); }

ProgressOverlay::ProgressOverlay(Rect frame) : CoverView(frame) {
    setOpaque(false);
    setAutoresizingMask(autoresizingFlexibleWidth | autoresizingFlexibleHeight);
    label_ = Label::create();
    label_->setFont(Font::boldSystemFont(16));
    label_->setTextColor(Color::whiteColor());
    label_->setTextAlignment(TextAlignment::center);
    label_->setNumberOfLines(0);
    details_ = Label::create();
    details_->setFont(Font::boldSystemFont(12));
    details_->setTextColor(Color::whiteColor());
    details_->setTextAlignment(TextAlignment::center);
    details_->setNumberOfLines(0);
    indicator_ = std::make_shared<Spinner>();
    addSubview(indicator_);
    addSubview(label_);
    addSubview(details_);
    // Makes the initial hidden states match the defaults: the spinner is visible in indeterminate
    // mode, and both empty labels are hidden.
    rebuild();
}

ProgressOverlay::~ProgressOverlay() {
    // Stops a pending delayed hide from firing after destruction.
    if (hideTimer_) hideTimer_->invalidate();
}

std::shared_ptr<ProgressOverlay> ProgressOverlay::showOn(const std::shared_ptr<View>& view, bool animated) {
    if (!view) return nullptr;
    // The overlay takes the view's whole bounds and keeps filling it through the flexible width
    // and height set in the constructor.
    auto overlay = create(view->bounds());
    view->addSubview(overlay);
    overlay->show(animated);
    return overlay;
}

std::vector<std::shared_ptr<ProgressOverlay>> ProgressOverlay::overlaysOn(const View& view) {
    std::vector<std::shared_ptr<ProgressOverlay>> out;
    for (auto& v : view.subviews())
        if (auto o = std::dynamic_pointer_cast<ProgressOverlay>(v)) out.push_back(o);
    return out;
}

int ProgressOverlay::hideAllFor(const std::shared_ptr<View>& view, bool animated) {
    if (!view) return 0;
    auto all = overlaysOn(*view);
    for (auto& o : all) {
        // The flag is set before hiding, so each overlay leaves the subview list instead of
        // staying there hidden.
        o->setRemoveFromSuperViewOnHide(true);
        o->hide(animated);
    }
    return static_cast<int>(all.size());
}

std::shared_ptr<ProgressOverlay> ProgressOverlay::showMessage(const std::string& text, MessageIcon icon,
                                                              const std::shared_ptr<View>& view) {
    std::shared_ptr<View> target = view;
    if (!target) target = Application::shared().frontmostWindow();
    if (!target) {
        base::Log::write("message overlay without a window: " + TextEngine::laidOutText(text));
        return nullptr;
    }
    // target is non-null here, so showOn answers an overlay.
    auto overlay = showOn(target, true);
    overlay->setCustomView(StatusIcon::create(icon == MessageIcon::success ? StatusIconKind::success
                                                                             : StatusIconKind::error));
    overlay->setMode(ProgressOverlayMode::customView);
    overlay->setLabelText(text);
    overlay->setRemoveFromSuperViewOnHide(true);
    // Removes the overlay after messageDuration (0.7 s).
    overlay->hide(true, messageDuration);
    // Over a view outside any window no one sees it: it was not shown.
    if (!target->window()) return overlay;
    auto& shown = shownMessages();
    // The time comes from the shared clock, so callers of messagesShownSince must pass a time from
    // that same clock.
    shown.emplace_back(base::Clock::shared().now(), text);
    if (shown.size() > kShownMessagesKept) shown.erase(shown.begin());
    return overlay;
}

// Texts come back oldest first, and only from the kept tail of the record.
std::vector<std::string> ProgressOverlay::messagesShownSince(double clockTime) {
    std::vector<std::string> texts;
    for (auto& [when, text] : shownMessages())
        if (when >= clockTime) texts.push_back(text);
    return texts;
}

void ProgressOverlay::setMode(ProgressOverlayMode m) {
    mode_ = m;
    rebuild();
}

void ProgressOverlay::setLabelText(const std::string& text) {
    label_->setText(text);
    rebuild();
}

void ProgressOverlay::setDetailsText(const std::string& text) {
    details_->setText(text);
    rebuild();
}

void ProgressOverlay::setCustomView(std::shared_ptr<View> v) {
    if (customView_) customView_->removeFromSuperview();
    customView_ = std::move(v);
    if (customView_) addSubview(customView_);
    rebuild();
}

void ProgressOverlay::setDimBackground(bool on) {
    dim_ = on;
    setNeedsDisplay();
}

void ProgressOverlay::rebuild() {
    indicator_->setHidden(mode_ != ProgressOverlayMode::indeterminate);
    if (customView_) customView_->setHidden(mode_ != ProgressOverlayMode::customView);
    label_->setHidden(label_->text().empty());
    details_->setHidden(details_->text().empty());
    setNeedsLayout();
    setNeedsDisplay();
}

void ProgressOverlay::show(bool animated) {
    (void)animated;
    // Cancels a pending delayed hide, so a show after hide(animated, delay) stays visible.
    if (hideTimer_) hideTimer_->invalidate();
    hideTimer_.reset();
    showing_ = true;
    setHidden(false);
    setAlpha(1);
}

void ProgressOverlay::hide(bool animated) {
    (void)animated;  // removed at once so that what follows sees the view uncovered
    if (hideTimer_) hideTimer_->invalidate();
    hideTimer_.reset();
    showing_ = false;
    // This strong reference keeps the object alive through removeFromSuperview, which may drop the
    // superview's own reference.
    auto keep = sharedAs<ProgressOverlay>();
    if (removeOnHide_)
        removeFromSuperview();
    else
        setHidden(true);
}

void ProgressOverlay::hide(bool animated, double afterDelay) {
    // A new delayed hide replaces any earlier one. If the overlay is destroyed first, the weak
    // reference fails to lock and nothing happens.
    if (hideTimer_) hideTimer_->invalidate();
    std::weak_ptr<Responder> weakSelf = weak_from_this();
    hideTimer_ = base::RunLoop::main().scheduleTimer(afterDelay, false, [weakSelf, animated] {
        if (auto self = std::dynamic_pointer_cast<ProgressOverlay>(weakSelf.lock())) self->hide(animated);
    });
}

void ProgressOverlay::layoutSubviews() {
    // Labels wrap at four margins narrower than the overlay, never below 0. For example, a
    // 320-point overlay gives 240.
    const double maxWidth = std::max(0.0, bounds().width() - 4 * kMargin);
    std::vector<std::shared_ptr<View>> rows;
    if (mode_ == ProgressOverlayMode::indeterminate) rows.push_back(indicator_);
    if (mode_ == ProgressOverlayMode::customView && customView_) rows.push_back(customView_);
    if (!label_->text().empty()) rows.push_back(label_);
    if (!details_->text().empty()) rows.push_back(details_);

    std::vector<Size> sizes;
    double contentW = 0, contentH = 0;
    for (auto& v : rows) {
        // Spinner and custom view keep their current frame size. Labels are measured against
        // maxWidth with practically unbounded height, then rounded up to whole points and capped
        // at maxWidth.
        Size s = v->frame().size;
        if (v == label_ || v == details_) {
            s = v->sizeThatFits(Size{maxWidth, 10000});
            s.width = std::min(std::ceil(s.width), maxWidth);
            s.height = std::ceil(s.height);
        }
        sizes.push_back(s);
        contentW = std::max(contentW, s.width);
        contentH += s.height;
    }
    // For example, the 37-point spinner, a 20-point label and one gap give 61. The box height is
    // then max(110, 61 + 40) = 110.
    if (rows.size() > 1) contentH += kPadding * (rows.size() - 1);
    double boxW = std::max(kMinBoxSide, contentW + 2 * kMargin);
    // Text mode drops the minimum height, so a text-only box hugs its labels.
    double boxH = std::max(mode_ == ProgressOverlayMode::text ? 0.0 : kMinBoxSide, contentH + 2 * kMargin);
    boxW = std::min(boxW, bounds().width());
    box_ = Rect(std::round((bounds().width() - boxW) / 2), std::round((bounds().height() - boxH) / 2), boxW, boxH);
    // The first row starts where the content stack is vertically centred in the box. With a 110
    // box and 61 of content, that is 24.5 below the box top, rounded when the frame is set.
    double y = box_.y() + (boxH - contentH) / 2;
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i]->setFrame(Rect(std::round(box_.midX() - sizes[i].width / 2), std::round(y), sizes[i].width,
                               sizes[i].height));
        y += sizes[i].height + kPadding;
    }
}

void ProgressOverlay::draw(Painter& painter, const Rect& rect) {
    (void)rect;
    // Dimming covers the whole overlay at 50% black, under the box, which is drawn at 80%.
    if (dim_) painter.fillRect(bounds(), Color::black().withAlpha(0.5));
    painter.fillRoundedRect(box_, kCornerRadius, Color::black().withAlpha(0.8));
}

}  // namespace ui

namespace {

// The bool exists only so that registration runs during static initialisation. The hook clears the
// message record in the ui reset layer.
[[maybe_unused]] const bool registeredReset = base::ResetRegistry::add(
    "ui::ProgressOverlay messages", base::ResetRegistry::Layer::ui, [] { ui::shownMessages().clear(); });

}  // namespace
