/*
 * Declares the list view on top of ScrollView. A weakly held data source and delegate supply
 * counts, heights, cells and section views. Positions are cached per section in SectionGeometry
 * and rebuilt lazily, which is why queries that read them are not const. ReusePool, VisibleCells
 * and CellSelection hold the pooled cells, the on-screen cells by index path and the selection
 * state. selection_ is built from visible_, so their declaration order matters.
 */
#pragma once
#include "platform/ui/CellSelection.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ReusePool.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/VisibleCells.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class TableViewCell;

// The style only changes the default section heights and the background colour.
enum class TableViewStyle { plain, grouped };
// none scrolls only as far as needed to bring the row fully into view, and not at all if it
// already is.
enum class TableViewScrollPosition { none, top, middle, bottom };
enum class TableViewCellSeparatorStyle { none, singleLine };

// A vertical list of sections of rows. Only the rows on screen have cells; a cell that leaves
// the screen goes back to the reuse pool of its identifier and comes out again, after
// prepareForReuse, from dequeueReusableCell.
class TableView : public ScrollView {
public:
    using CellBuilder = std::function<std::shared_ptr<TableViewCell>()>;

    // Defaults to a plain table with an empty frame.
    static std::shared_ptr<TableView> create(Rect frame = {}, TableViewStyle style = TableViewStyle::plain);
    TableView(Rect frame, TableViewStyle style);
    ~TableView() override;
    std::string className() const override { return "TableView"; }

    TableViewStyle style() const { return style_; }
    // Held weakly: once its owner releases it, the table acts as if it had none and shows no
    // sections.
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    // 44 unless changed; a delegate height overrides it per row.
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h);
    // Used when the delegate gives no height: 0 in the plain style, 18 in the grouped style.
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double h);
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double h);

    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& c);
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(EdgeInsets inset);
    EdgeInsets layoutMargins() const { return layoutMargins_; }
    void setLayoutMargins(EdgeInsets margins) { layoutMargins_ = margins; }
    // Only affects taps; selectRow still works when this is off.
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }

    // The header and footer views keep their own heights, are stretched to the table's width, and
    // sit above the first section and below the last.
    std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(const std::shared_ptr<View>& view);
    std::shared_ptr<View> tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(const std::shared_ptr<View>& view);

    // Our stand-in for a cell's interface file: the builder makes the cell, wires its outlets
    // and calls awakeFromNib.
    void registerCell(const std::string& identifier, CellBuilder builder);
    // A pooled cell, else a new one from the registered builder, else nullptr.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);
    // The same; always a cell when the identifier is registered.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath);

    // Drops the selection and all cells and section views, rebuilds the geometry and then shows
    // the visible rows again.
    void reloadData();
    // Rebuilds stale geometry before answering.
    int numberOfSections();
    int numberOfRowsInSection(int section);
    // Returns an empty Rect for a path that doesn't exist.
    Rect rectForRow(const IndexPath& indexPath);
    Rect rectForHeaderInSection(int section);
    Rect rectForFooterInSection(int section);

    void selectRow(const IndexPath& indexPath, bool animated,
                   TableViewScrollPosition position = TableViewScrollPosition::none);
    void deselectRow(const IndexPath& indexPath, bool animated);
    // At most one row is selected at a time.
    std::optional<IndexPath> indexPathForSelectedRow() const { return selection_.selected(); }
    void scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // In the table's own (content) coordinates.
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);
    // Visible rows only.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    std::optional<IndexPath> indexPathForCell(const std::shared_ptr<TableViewCell>& cell) const {
        return indexPathForCell(cell.get());
    }
    std::shared_ptr<View> headerViewForSection(int section) const;

protected:
    void contentOffsetDidChange() override;
    void handleTapBegan(Point point) override;
    void handleTapEnded(Point point) override;
    void handleTapCancelled() override;

private:
    // rowTop ascends and rowHeight runs parallel to it, with one entry per row. The header sits
    // right above the first row and the footer right below the last. The binary searches in the
    // .cpp rely on this order.
    struct SectionGeometry {
        double headerTop = 0, headerHeight = 0;
        std::vector<double> rowTop, rowHeight;
        double footerTop = 0, footerHeight = 0;
    };
    void invalidateGeometry();
    void ensureGeometry();
    bool validIndexPath(const IndexPath& ip);
    void layoutVisible();
    void layoutSectionViews(const Rect& visible);
    void configureCell(const std::shared_ptr<TableViewCell>& cell, const IndexPath& ip);
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    void clearVisible();

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    double rowHeight_ = 44;
    double sectionHeaderHeight_;
    double sectionFooterHeight_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::singleLine;
    Color separatorColor_ = Color::rgb255(200, 199, 204);
    // Passed to every cell through setSeparator.
    EdgeInsets separatorInset_{0, 15, 0, 0};
    EdgeInsets layoutMargins_{8, 15, 8, 15};
    bool allowsSelection_ = true;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;

    // Holds cells taken off screen, per reuse identifier.
    ReusePool<TableViewCell> cells_;
    VisibleCells<TableViewCell> visible_;
    // Only on-screen section views are kept here, keyed by section.
    std::map<int, std::shared_ptr<View>> headerViews_;
    std::map<int, std::shared_ptr<View>> footerViews_;
    std::vector<SectionGeometry> sections_;
    double contentHeight_ = 0;
    // False until ensureGeometry rebuilds sections_.
    bool geometryValid_ = false;
    // Set while layoutVisible runs, so a nested call only schedules another layout.
    bool inLayout_ = false;
    // Constructed from visible_, so it must stay declared after it.
    CellSelection<TableViewCell> selection_{visible_};
};

}  // namespace ui
