#include "platform/services/UnreadablePhotoMark.h"

#include "platform/ui/Painter.h"

#include <algorithm>

namespace services {

namespace {

const ui::Color tile = ui::Color::white(0.84);
const ui::Color ink = ui::Color::white(0.52);

}  // namespace

std::shared_ptr<UnreadablePhotoMark> UnreadablePhotoMark::create(ui::Rect frame) {
    return std::make_shared<UnreadablePhotoMark>(frame);
}

UnreadablePhotoMark::UnreadablePhotoMark(ui::Rect frame) : ui::View(frame) {
    setBackgroundColor(tile);
    setUserInteractionEnabled(false);
}

void UnreadablePhotoMark::draw(ui::Painter& painter, const ui::Rect& rect) {
    ui::View::draw(painter, rect);
    ui::Rect b = bounds();
    // A landscape picture (frame, hills, sun) a little under half the tile wide.
    double w = std::min(b.width(), b.height()) * 0.46, h = w * 0.78;
    double x = b.midX() - w / 2, y = b.midY() - h / 2;
    double line = std::max(1.5, w / 18);
    painter.strokeRoundedRect(ui::Rect(x, y, w, h), w / 10, line, ink);
    painter.strokePolyline({{x + w * 0.12, y + h * 0.80},
                            {x + w * 0.38, y + h * 0.46},
                            {x + w * 0.56, y + h * 0.66},
                            {x + w * 0.70, y + h * 0.54},
                            {x + w * 0.88, y + h * 0.80}},
                           line, ink);
    painter.fillEllipse(ui::Rect(x + w * 0.64, y + h * 0.16, w * 0.16, w * 0.16), ink);
    // Struck out: a gap in the tile's colour under the stroke lets the line stand apart.
    ui::Point from{x - w * 0.12, y - h * 0.14}, to{x + w * 1.12, y + h * 1.14};
    painter.strokeLine(from, to, line * 3, tile);
    painter.strokeLine(from, to, line, ink);
}

}  // namespace services
