/*
 * Turns the loading mark with a repeating main-run-loop timer that holds only a weak reference to
 * the view. Each tick adds to the angle and applies the rotation again. Drawing stretches the
 * named loading picture over the bounds, or draws nothing if that picture is missing.
 */
#include "shop/WYNBrowseLoadingView.h"

#include "platform/base/RunLoop.h"
#include "platform/base/Timer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Painter.h"

#include <numbers>

std::shared_ptr<WYNBrowseLoadingView> WYNBrowseLoadingView::create(ui::Rect frame) {
    return std::make_shared<WYNBrowseLoadingView>(frame);
}

WYNBrowseLoadingView::WYNBrowseLoadingView(ui::Rect frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::clear());
    setHidden(true);
    setUserInteractionEnabled(false);
}

// Stops the run loop from firing for a view that is gone.
WYNBrowseLoadingView::~WYNBrowseLoadingView() {
    if (timer_) timer_->invalidate();
}

void WYNBrowseLoadingView::draw(ui::Painter& painter, const ui::Rect& rect) {
    (void)rect;
    if (auto image = ui::Image::named("wyn_browseLoading"))
        painter.drawImage(*image, ui::Rect(0, 0, bounds().width(), bounds().height()), ui::ContentMode::scaleToFill);
}

void WYNBrowseLoadingView::startAnimation() {
    // A second start replaces the running timer instead of adding one, so two timers never turn
    // the mark together.
    if (timer_) timer_->invalidate();
    std::weak_ptr<WYNBrowseLoadingView> weak = sharedAs<WYNBrowseLoadingView>();
    timer_ = base::RunLoop::main().scheduleTimer(static_cast<double>(kInterval), true, [weak] {
        if (auto self = weak.lock()) self->transAnimation();
    });
    setHidden(false);
}

void WYNBrowseLoadingView::transAnimation() {
    angle_ += kStep;
    setTransform(ui::AffineTransform::rotation(angle_ * std::numbers::pi / 180));
    if (angle_ > 360) angle_ = 0;
}

void WYNBrowseLoadingView::stopAnimation() {
    if (timer_) timer_->invalidate();
    // Dropping the timer makes isAnimating false at once.
    timer_.reset();
    setHidden(true);
}

bool WYNBrowseLoadingView::isAnimating() const { return timer_ && timer_->isValid(); }
