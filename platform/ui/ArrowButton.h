#pragma once
#include "platform/ui/Button.h"

#include <memory>
#include <string>

namespace ui {

// A button that shows a drawn chevron (up or down) in its title colour instead of a title. It
// has no text to see, so automation finds it by the name it is given ("上一项").
class ArrowButton : public Button {
public:
    enum class Direction { up, down };
    static std::shared_ptr<ArrowButton> create(Direction direction, std::string name);
    ArrowButton(Direction direction, std::string name);
    std::string className() const override { return "ArrowButton"; }
    std::string automationText() const override { return name_; }
    Direction direction() const { return direction_; }

    void draw(Painter& painter, const Rect& rect) override;

protected:
    void stateDidChange() override;

private:
    Direction direction_;
    std::string name_;
};

}  // namespace ui
