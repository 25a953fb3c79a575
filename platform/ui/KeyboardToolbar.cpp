/*
 * Builds the bar shown over the keyboard: two arrow buttons at the left edge and a bold done
 * button at the right, over a drawn light background with a hairline along the top. create wires
 * each button's touch-up-inside to a toolbar member that is read only when the tap happens, so
 * setActions can be called before or after create, and again later. The tint and the arrows'
 * enabled state are set from outside. layoutSubviews only places the buttons, and draw only paints
 * the background.
 */
#include "platform/ui/KeyboardToolbar.h"

#include "platform/ui/ArrowButton.h"
#include "platform/ui/Painter.h"

namespace ui {

namespace {
constexpr double kArrowWidth = 44;
constexpr double kDoneWidth = 64;
constexpr double kEdge = 6;
}  // namespace

std::shared_ptr<KeyboardToolbar> KeyboardToolbar::create() {
    auto bar = std::make_shared<KeyboardToolbar>();
    // The actions are stored in the toolbar's own subviews, so a strong reference captured there
    // would keep the toolbar alive through its buttons.
    std::weak_ptr<KeyboardToolbar> weak = bar;
    // Takes a pointer to the member rather than the function itself. Each tap reads whatever
    // setActions stored last, not what was stored when create wired the button.
    auto forward = [weak](std::function<void()> KeyboardToolbar::*action) {
        return [weak, action](Control&) {
            auto self = weak.lock();
            if (!self) return;
            // A copy: the action may replace the toolbar's actions or drop the toolbar.
            auto run = (*self).*action;
            // An empty function, from no setActions call or an empty argument, makes the tap do
            // nothing.
            if (run) run();
        };
    };
    bar->previous_->addAction(forward(&KeyboardToolbar::onPrevious_), ControlEvent::touchUpInside);
    bar->next_->addAction(forward(&KeyboardToolbar::onNext_), ControlEvent::touchUpInside);
    bar->done_->addAction(forward(&KeyboardToolbar::onDone_), ControlEvent::touchUpInside);
    return bar;
}

// Buttons made here have no actions yet; only create wires their taps through to the stored
// functions.
KeyboardToolbar::KeyboardToolbar() {
    // The background is drawn, not a background colour: for automation the bar is part of the
    // keyboard, not an opaque view hiding what lies under it.
    setOpaque(false);
    previous_ = ArrowButton::create(ArrowButton::Direction::up, previousName);
    next_ = ArrowButton::create(ArrowButton::Direction::down, nextName);
    done_ = Button::create(ButtonType::custom);
    done_->setTitle(doneTitle);
    done_->titleLabel()->setFont(Font::boldSystemFont(15));
    addSubview(previous_);
    addSubview(next_);
    addSubview(done_);
    // Gives all three buttons their normal, highlighted and disabled title colours from the start.
    setButtonTint(Color::systemBlue());
}

void KeyboardToolbar::setActions(std::function<void()> previous, std::function<void()> next,
                                 std::function<void()> done) {
    onPrevious_ = std::move(previous);
    onNext_ = std::move(next);
    onDone_ = std::move(done);
}

void KeyboardToolbar::setButtonTint(const Color& tint) {
    // The arrows are converted to Button pointers so the brace list has a single element type.
    for (Button* b : {static_cast<Button*>(previous_.get()), static_cast<Button*>(next_.get()), done_.get()}) {
        b->setTitleColor(tint);
        // Highlighted is 30% of the tint's own alpha, for example 0.3 for an opaque tint; disabled
        // is a fixed half-transparent grey whatever the tint.
        b->setTitleColor(tint.withAlpha(tint.alpha * 0.3), ControlState::highlighted);
        b->setTitleColor(Color::rgba(0.5, 0.5, 0.5, 0.5), ControlState::disabled);
        b->setNeedsDisplay();
    }
}

void KeyboardToolbar::setCanGoPrevious(bool on) { previous_->setEnabled(on); }
void KeyboardToolbar::setCanGoNext(bool on) { next_->setEnabled(on); }

void KeyboardToolbar::layoutSubviews() {
    Rect b = bounds();
    // For a 375-wide bar: previous spans x 6 to 50, next 50 to 94, and done 305 to 369 (375 − 6 −
    // 64). All three take the full height.
    previous_->setFrame(Rect(kEdge, 0, kArrowWidth, b.height()));
    next_->setFrame(Rect(kEdge + kArrowWidth, 0, kArrowWidth, b.height()));
    done_->setFrame(Rect(b.width() - kEdge - kDoneWidth, 0, kDoneWidth, b.height()));
}

void KeyboardToolbar::draw(Painter& painter, const Rect& rect) {
    (void)rect;
    Rect b = bounds();
    painter.fillRect(b, Color::rgb255(240, 240, 242));
    // A half-point line at the top separates the bar from what lies above it.
    painter.fillRect(Rect(b.x(), b.y(), b.width(), 0.5), Color::rgb255(180, 180, 180));
}

}  // namespace ui
