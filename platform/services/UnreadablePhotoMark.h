#pragma once
#include "platform/ui/View.h"

#include <memory>

namespace services {

// What the pickers show over a photo they cannot read, as a phone shows a broken picture: a
// darker tile with a struck-out picture drawn in its middle. It takes no touches.
class UnreadablePhotoMark : public ui::View {
public:
    static std::shared_ptr<UnreadablePhotoMark> create(ui::Rect frame);
    explicit UnreadablePhotoMark(ui::Rect frame);
    std::string className() const override { return "UnreadablePhotoMark"; }

    void draw(ui::Painter& painter, const ui::Rect& rect) override;
};

}  // namespace services
