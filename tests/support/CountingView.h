#pragma once
#include "platform/ui/Painter.h"
#include "platform/ui/View.h"

// A view that counts how often it is drawn: a square of `ink` two points inside its bounds.
class CountingView : public ui::View {
public:
    CountingView(ui::Rect frame, ui::Color ink) : ui::View(frame), ink_(ink) {}
    void draw(ui::Painter& painter, const ui::Rect& rect) override {
        ++draws;
        painter.fillRect(rect.insetBy(2, 2), ink_);
    }
    int draws = 0;

private:
    ui::Color ink_;
};
