/*
 * Places items line by line for one scroll direction. The horizontal case swaps widths and
 * heights, runs the same vertical pass with the insets reordered to match, and swaps the frames
 * and content size back. The vertical pass fills each line greedily with items at the minimum
 * spacing, then spreads the spare width across full lines and centres a lone item. A last line
 * with room to spare keeps the spacing of the line above it, so its items stay in columns.
 */
#include "platform/ui/CollectionViewFlowLayout.h"

#include <algorithm>

namespace ui {

namespace {
// Absorbs floating-point rounding, so an item that fits exactly is not pushed to the next line.
constexpr double kFitSlack = 1e-6;

Size transposed(Size s) { return {s.height, s.width}; }
}  // namespace

CollectionViewFlowLayout::Result CollectionViewFlowLayout::layout(const std::vector<std::vector<Size>>& sizes,
                                                                  Size viewSize) const {
    if (scrollDirection == CollectionViewScrollDirection::vertical)
        return layoutVertical(sizes, viewSize.width, sectionInset);
    // Sideways: lay out the transposed problem and turn the answer back.
    std::vector<std::vector<Size>> turned = sizes;
    for (auto& section : turned)
        for (auto& s : section) s = transposed(s);
    EdgeInsets i = sectionInset;
    Result r = layoutVertical(turned, viewSize.height, EdgeInsets{i.left, i.top, i.right, i.bottom});
    for (auto& section : r.frames)
        for (auto& f : section) f = Rect(f.y(), f.x(), f.height(), f.width());
    r.contentSize = transposed(r.contentSize);
    return r;
}

CollectionViewFlowLayout::Result CollectionViewFlowLayout::layoutVertical(const std::vector<std::vector<Size>>& sizes,
                                                                          double width, EdgeInsets inset) const {
    Result result;
    double y = 0;
    // Insets wider than the view leave zero room, so each line then holds a single item.
    double available = std::max(0.0, width - inset.left - inset.right);
    for (const auto& items : sizes) {
        std::vector<Rect> frames(items.size());
        y += inset.top;
        size_t start = 0;
        double lastSpacing = minimumInteritemSpacing;
        bool firstLine = true;
        while (start < items.size()) {
            // Gather one line.
            size_t end = start;
            double used = 0;
            while (end < items.size()) {
                double w = items[end].width;
                double need = end == start ? w : used + minimumInteritemSpacing + w;
                // The first item of a line is always taken, even when it is wider than the room.
                if (end > start && need > available + kFitSlack) break;
                used = need;
                ++end;
            }
            size_t n = end - start;
            double sum = 0, lineHeight = 0;
            for (size_t k = start; k < end; ++k) {
                sum += items[k].width;
                lineHeight = std::max(lineHeight, items[k].height);
            }
            bool last = end == items.size();
            // A last line that could take one more item keeps the spacing of the lines above.
            bool full = !last || used + minimumInteritemSpacing + items[end - 1].width > available + kFitSlack;
            double spacing = minimumInteritemSpacing;
            double x = inset.left;
            if (n == 1 && full) {
                x = inset.left + (available - sum) / 2;
            } else if (n > 1 && full) {
                // Example: 300 points of room and three 80-point items give a sum of 240, so
                // spacing is (300 - 240) / 2 = 30.
                spacing = (available - sum) / static_cast<double>(n - 1);
            } else if (!firstLine) {
                spacing = lastSpacing;
            }
            if (!firstLine) y += minimumLineSpacing;
            for (size_t k = start; k < end; ++k) {
                // Shorter items are centred vertically within the line's tallest height.
                frames[k] = Rect(x, y + (lineHeight - items[k].height) / 2, items[k].width, items[k].height);
                x += items[k].width + spacing;
            }
            // Only lines with two or more items set the spacing that a trailing short line copies.
            if (n > 1) lastSpacing = spacing;
            y += lineHeight;
            firstLine = false;
            start = end;
        }
        y += inset.bottom;
        result.frames.push_back(std::move(frames));
    }
    result.contentSize = {width, y};
    return result;
}

}  // namespace ui
