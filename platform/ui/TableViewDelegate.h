/*
 * Optional hooks a table calls for row, header and footer heights, for header and footer views,
 * before a cell is shown, and when a row is selected or deselected. Every default returns no value
 * or null, so a delegate overrides only the hooks it needs. Scroll callbacks come in through a
 * virtual base, so one object deriving from several delegate types still holds a single
 * ScrollViewDelegate.
 */
#pragma once
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <memory>
#include <optional>

namespace ui {

class TableView;
class TableViewCell;
class View;

// Every method is optional; an empty height means the table's own default.
class TableViewDelegate : public virtual ScrollViewDelegate {
public:
    virtual std::optional<double> heightForRow(TableView&, const IndexPath&) { return std::nullopt; }
    virtual std::optional<double> heightForHeader(TableView&, int section) { (void)section; return std::nullopt; }
    virtual std::optional<double> heightForFooter(TableView&, int section) { (void)section; return std::nullopt; }
    virtual std::shared_ptr<View> viewForHeader(TableView&, int section) { (void)section; return nullptr; }
    virtual std::shared_ptr<View> viewForFooter(TableView&, int section) { (void)section; return nullptr; }
    virtual void willDisplayCell(TableView&, const std::shared_ptr<TableViewCell>&, const IndexPath&) {}
    virtual void didSelectRow(TableView&, const IndexPath&) {}
    virtual void didDeselectRow(TableView&, const IndexPath&) {}
};

}  // namespace ui
