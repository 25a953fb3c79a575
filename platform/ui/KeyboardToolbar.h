#pragma once
#include "platform/ui/Color.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace ui {

class ArrowButton;
class Button;

// The bar over the keys: previous and next field on the left, done on the right. It only draws
// and forwards its buttons' taps; the keyboard manager says where they lead.
class KeyboardToolbar : public View {
public:
    static std::shared_ptr<KeyboardToolbar> create();
    KeyboardToolbar();
    std::string className() const override { return "KeyboardToolbar"; }

    // The names automation finds the buttons by.
    static constexpr const char* previousName = "上一项";
    static constexpr const char* nextName = "下一项";
    static constexpr const char* doneTitle = "完成";

    void setActions(std::function<void()> previous, std::function<void()> next, std::function<void()> done);
    void setButtonTint(const Color& tint);
    void setCanGoPrevious(bool on);
    void setCanGoNext(bool on);

    const std::shared_ptr<ArrowButton>& previousButton() const { return previous_; }
    const std::shared_ptr<ArrowButton>& nextButton() const { return next_; }
    const std::shared_ptr<Button>& doneButton() const { return done_; }

    void layoutSubviews() override;
    void draw(Painter& painter, const Rect& rect) override;

private:
    std::shared_ptr<ArrowButton> previous_;
    std::shared_ptr<ArrowButton> next_;
    std::shared_ptr<Button> done_;
    std::function<void()> onPrevious_, onNext_, onDone_;
};

}  // namespace ui
