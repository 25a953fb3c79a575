/*
 * Builds the share sheet view and turns a button tap, or a tap outside the panel, into a single
 * call of the choice handler. create wires each button to choose through a weak pointer. The
 * constructor builds the panel, the heading and one green button per target, and layoutSubviews
 * places them centered along the bottom. choose runs once: it removes the sheet from its host,
 * then hands the choice to the handler.
 */
#include "platform/services/ShareSheet.h"

#include "platform/ui/Layer.h"

namespace services {

namespace {

const ui::Color chatGreen = ui::Color::rgb255(26, 173, 25);

}  // namespace

std::shared_ptr<ShareSheet> ShareSheet::create(const std::vector<SharePlatform>& targets, ChoiceHandler handler) {
    auto sheet = std::make_shared<ShareSheet>(targets, std::move(handler));
    // Button actions hold only a weak pointer. The sheet owns its buttons, so a strong pointer
    // would form a cycle that keeps the sheet alive.
    std::weak_ptr<ShareSheet> weak = sheet;
    for (size_t i = 0; i < sheet->targetButtons_.size(); i++) {
        SharePlatform platform = sheet->targets_[i];
        sheet->targetButtons_[i]->addAction(
            [weak, platform](ui::Control&) {
                // The locked pointer keeps the sheet alive while choose removes it from its host.
                if (auto s = weak.lock()) s->choose(platform);
            },
            ui::ControlEvent::touchUpInside);
    }
    sheet->cancelButton_->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->choose(std::nullopt);
        },
        ui::ControlEvent::touchUpInside);
    return sheet;
}

ShareSheet::ShareSheet(const std::vector<SharePlatform>& targets, ChoiceHandler handler)
    : targets_(targets), handler_(std::move(handler)) {
    setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.4));
    setAutoresizingMask(ui::autoresizingFlexibleWidth | ui::autoresizingFlexibleHeight);

    panel_ = ui::View::create();
    panel_->setBackgroundColor(ui::Color::white(0.97));
    addSubview(panel_);

    heading_ = ui::Label::create();
    heading_->setText("分享到");
    heading_->setFont(ui::Font::systemFont(14));
    heading_->setTextColor(ui::Color::gray());
    heading_->setTextAlignment(ui::TextAlignment::center);
    panel_->addSubview(heading_);

    for (auto platform : targets_) {
        auto button = ui::Button::create(ui::ButtonType::custom);
        button->setTitle(titleFor(platform));
        button->setTitleColor(ui::Color::whiteColor());
        button->titleLabel()->setFont(ui::Font::systemFont(14));
        button->setBackgroundColor(chatGreen);
        button->layer().setCornerRadius(8);
        button->setClipsToBounds(true);
        // The tag carries the platform's number, 22 or 23.
        button->setTag(static_cast<int>(platform));
        targetButtons_.push_back(button);
        panel_->addSubview(button);
    }

    cancelButton_ = ui::Button::create(ui::ButtonType::custom);
    cancelButton_->setTitle("取消");
    cancelButton_->setTitleColor(ui::Color::black());
    cancelButton_->setBackgroundColor(ui::Color::whiteColor());
    panel_->addSubview(cancelButton_);
}

std::string ShareSheet::titleFor(SharePlatform platform) {
    switch (platform) {
    case SharePlatform::WeChatSession: return "微信好友";
    case SharePlatform::WeChatTimeline: return "微信朋友圈";
    // Unknown falls through to the generic title below.
    case SharePlatform::Unknown: break;
    }
    return "分享";
}

void ShareSheet::showIn(const std::shared_ptr<ui::View>& host) {
    setFrame(host->bounds());
    host->addSubview(shared());
    layoutIfNeeded();  // buttons take touches before the next frame is drawn
}

void ShareSheet::cancel() { choose(std::nullopt); }

void ShareSheet::layoutSubviews() {
    ui::Rect b = bounds();
    // The panel keeps a fixed height of 190 at the bottom of the sheet, and the cancel row fills
    // its last 50 points.
    panel_->setFrame(ui::Rect(0, b.height() - panelHeight, b.width(), panelHeight));
    heading_->setFrame(ui::Rect(0, 8, b.width(), 24));
    double size = 80, gap = 24;
    // For a width of 375 with two buttons, total = 2·80 + 24 = 184, so x starts at 95.5 and the
    // buttons sit at 95.5 and 199.5. With no buttons, total is 0.
    double total = targetButtons_.size() * size + (targetButtons_.empty() ? 0 : (targetButtons_.size() - 1) * gap);
    double x = (b.width() - total) / 2;
    for (auto& button : targetButtons_) {
        button->setFrame(ui::Rect(x, 40, size, 80));
        x += size + gap;
    }
    cancelButton_->setFrame(ui::Rect(0, panelHeight - 50, b.width(), 50));
}

void ShareSheet::touchesEnded(const ui::Touches& touches) {
    // Touches the panel did not use travel up here; only the dimmed part cancels.
    if (touches.empty() || panel_->frame().contains(touches.front())) return;
    // Holds a strong reference because choose removes the sheet from its host, which may release
    // it.
    auto keep = shared();
    choose(std::nullopt);
}

void ShareSheet::choose(std::optional<SharePlatform> platform) {
    // A second choice, such as a double tap or cancel() after a button, is ignored.
    if (finished_) return;
    finished_ = true;
    removeFromSuperview();
    // The handler is moved out and cleared before the call, so it cannot run again from inside
    // itself, and it and its captures are released when the call returns.
    auto handler = std::move(handler_);
    handler_ = nullptr;
    if (handler) handler(platform);
}

}  // namespace services
