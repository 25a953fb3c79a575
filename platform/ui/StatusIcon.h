#pragma once
#include "platform/ui/Color.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>

namespace ui {

enum class StatusIconKind { success, error, warning };

// A drawn status symbol: a tick, a cross or an exclamation mark in a circle. With a fill the
// circle is filled and the symbol drawn in white; without, both are drawn in the ink colour.
class StatusIcon : public View {
public:
    static std::shared_ptr<StatusIcon> create(StatusIconKind kind, Rect frame = Rect(0, 0, 37, 37));
    StatusIcon(StatusIconKind kind, Rect frame);
    std::string className() const override { return "StatusIcon"; }

    StatusIconKind kind() const { return kind_; }
    void setKind(StatusIconKind k);
    Color ink() const { return ink_; }
    void setInk(const Color& c);
    std::optional<Color> fill() const { return fill_; }
    void setFill(std::optional<Color> c);

    Size intrinsicContentSize() const override { return {37, 37}; }
    void draw(Painter& painter, const Rect& rect) override;

private:
    StatusIconKind kind_;
    Color ink_ = Color::whiteColor();
    std::optional<Color> fill_;
};

}  // namespace ui
