#pragma once
#include "platform/ui/IndexPath.h"
#include "platform/ui/VisibleCells.h"

#include <functional>
#include <optional>

namespace ui {

// What a list's touches do to its cells, written once for the table and the collection view:
// a press highlights the cell under the finger (when the cell shows presses), a press that
// ends on the same cell selects it after deselecting the one selected before, a cancelled
// press or one that ends elsewhere only takes the highlight away. The selection lives here by
// index path, so a cell that comes on screen later is told whether it is selected.
template <typename Cell>
class CellSelection {
public:
    using Report = std::function<void(const IndexPath&)>;

    explicit CellSelection(const VisibleCells<Cell>& visible) : visible_(visible) {}

    std::optional<IndexPath> selected() const { return selected_; }
    bool isSelected(const IndexPath& ip) const { return selected_ && *selected_ == ip; }
    void select(const IndexPath& ip, bool animated = false) {
        if (selected_ && *selected_ != ip)
            if (auto old = visible_.find(*selected_)) setSelected(*old, false, animated);
        selected_ = ip;
        if (auto cell = visible_.find(ip)) setSelected(*cell, true, animated);
    }
    void deselect(const IndexPath& ip, bool animated = false) {
        if (isSelected(ip)) selected_.reset();
        if (auto cell = visible_.find(ip)) setSelected(*cell, false, animated);
    }
    // A cell coming on screen at `ip`.
    void show(Cell& cell, const IndexPath& ip) {
        bool selected = isSelected(ip);
        if (cell.isSelected() != selected) setSelected(cell, selected, false);
    }
    // A cell leaving the screen goes back to the pool without a press showing on it.
    void hide(Cell& cell) {
        if (cell.isHighlighted()) cell.setHighlighted(false);
    }
    // New data: nothing is selected or pressed any more.
    void clear() {
        selected_.reset();
        pressed_.reset();
    }

    // --- touches; `at` is where the finger is, nothing when no cell is there or the list
    // takes no selection.
    void pressBegan(std::optional<IndexPath> at) {
        pressed_ = at;
        if (!at) return;
        if (auto cell = visible_.find(*at); cell && showsPresses(*cell)) cell->setHighlighted(true);
    }
    void pressCancelled() {
        if (!pressed_) return;
        if (auto cell = visible_.find(*pressed_)) cell->setHighlighted(false);
        pressed_.reset();
    }
    // The list reports after each change, so a delegate sees the selection as it tells it.
    void pressEnded(std::optional<IndexPath> at, const Report& didDeselect, const Report& didSelect) {
        auto pressed = pressed_;
        pressCancelled();
        if (!pressed || !at || *at != *pressed) return;
        if (selected_ && *selected_ != *at) {
            IndexPath old = *selected_;
            deselect(old);
            if (didDeselect) didDeselect(old);
        }
        select(*at);
        if (didSelect) didSelect(*at);
    }

private:
    static bool showsPresses(const Cell& cell) {
        if constexpr (requires { cell.showsPresses(); }) return cell.showsPresses();
        return true;
    }
    static void setSelected(Cell& cell, bool on, bool animated) {
        if constexpr (requires { cell.setSelected(on, animated); }) cell.setSelected(on, animated);
        else cell.setSelected(on);
    }

    const VisibleCells<Cell>& visible_;
    std::optional<IndexPath> selected_;
    std::optional<IndexPath> pressed_;
};

}  // namespace ui
