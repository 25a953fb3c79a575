/*
 * Turns data-source counts and delegate heights into a stacked list of sections and creates cells
 * only for the rows on screen. ensureGeometry lays each section's header, rows and footer end to
 * end into sections_ and sets the content size. layoutVisible then keeps the cells whose rows
 * overlap the bounds, returns the rest to the reuse pool, and places header and footer views.
 * Setters that change heights only mark the geometry stale, and scrolling reaches layoutVisible
 * through contentOffsetDidChange. Taps go through selection_, which reports to the delegate. Entry
 * points that call out first take a shared reference to the table, so a callback that drops the
 * last owner cannot destroy it mid-call.
 */
#include "platform/ui/TableView.h"

#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <set>

namespace ui {

std::shared_ptr<TableView> TableView::create(Rect frame, TableViewStyle style) {
    return std::make_shared<TableView>(frame, style);
}

TableView::TableView(Rect frame, TableViewStyle style)
    : ScrollView(frame),
      style_(style),
      sectionHeaderHeight_(style == TableViewStyle::grouped ? 18 : 0),
      sectionFooterHeight_(style == TableViewStyle::grouped ? 18 : 0) {
    // The grouped style gets 18-point default headers and footers and a grouped background; the
    // plain style gets no default header or footer height.
    setBackgroundColor(style == TableViewStyle::grouped ? Color::groupTableViewBackground() : Color::whiteColor());
    setAlwaysBounceVertical(true);
}

TableView::~TableView() = default;

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    invalidateGeometry();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    tableDelegate_ = delegate;
    std::weak_ptr<ScrollViewDelegate> scroll;
    // The same object also receives scroll callbacks. An empty or expired delegate clears the
    // scroll delegate as well.
    if (auto d = delegate.lock()) scroll = std::static_pointer_cast<ScrollViewDelegate>(d);
    ScrollView::setDelegate(scroll);
    invalidateGeometry();
}

void TableView::setRowHeight(double h) {
    rowHeight_ = h;
    invalidateGeometry();
}

void TableView::setSectionHeaderHeight(double h) {
    sectionHeaderHeight_ = h;
    invalidateGeometry();
}

void TableView::setSectionFooterHeight(double h) {
    sectionFooterHeight_ = h;
    invalidateGeometry();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    separatorStyle_ = style;
    // Separator settings don't move rows, so only on-screen cells are reconfigured; cells shown
    // later pick the values up in configureCell.
    for (auto& [ip, cell] : visible_) configureCell(cell, ip);
}

void TableView::setSeparatorColor(const Color& c) {
    separatorColor_ = c;
    for (auto& [ip, cell] : visible_) configureCell(cell, ip);
}

void TableView::setSeparatorInset(EdgeInsets inset) {
    separatorInset_ = inset;
    for (auto& [ip, cell] : visible_) configureCell(cell, ip);
}

void TableView::setTableHeaderView(const std::shared_ptr<View>& view) {
    // The old header view leaves the hierarchy first. The new view's own frame height is what
    // ensureGeometry reads; its width is forced to the table's.
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = view;
    if (view) addSubview(view);
    invalidateGeometry();
}

void TableView::setTableFooterView(const std::shared_ptr<View>& view) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = view;
    if (view) addSubview(view);
    invalidateGeometry();
}

// --- cells

void TableView::registerCell(const std::string& identifier, CellBuilder builder) {
    cells_.registerCell(identifier, std::move(builder));
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
    return cells_.dequeue(identifier);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier, const IndexPath& ip) {
    auto cell = dequeueReusableCell(identifier);
    // As on the phone, this variant hands the cell over already sized for its row.
    if (cell && validIndexPath(ip)) {
        Rect r = rectForRow(ip);
        cell->setFrame(r);
        cell->layoutIfNeeded();
    }
    return cell;
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
    // The selection's display is taken off the cell before the cell is detached and pooled.
    selection_.hide(*cell);
    cell->removeFromSuperview();
    cells_.enqueue(cell);
}

void TableView::clearVisible() {
    // Every on-screen cell goes back to the pool, and all section views are detached, so the next
    // layout asks the delegate for them again.
    for (auto& cell : visible_.takeAll()) enqueue(cell);
    for (auto& [s, v] : headerViews_) v->removeFromSuperview();
    for (auto& [s, v] : footerViews_) v->removeFromSuperview();
    headerViews_.clear();
    footerViews_.clear();
}

// --- geometry

void TableView::invalidateGeometry() {
    // Only marks the geometry; it is rebuilt lazily by the next ensureGeometry, at the latest
    // during the requested layout.
    geometryValid_ = false;
    setNeedsLayout();
}

void TableView::ensureGeometry() {
    if (geometryValid_) return;
    // The flag is set before any call out. A data source that queries the table from inside these
    // calls gets the partly built sections_ and does not trigger a nested rebuild.
    geometryValid_ = true;
    auto source = dataSource();
    auto delegate = tableDelegate();
    double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    if (tableHeaderView_) tableHeaderView_->setFrame(Rect(0, 0, bounds().width(), y));
    // No data source, or a negative count, means zero sections.
    int count = source ? std::max(0, source->numberOfSections(*this)) : 0;
    sections_.resize(count);
    for (int s = 0; s < count; ++s) {
        SectionGeometry& g = sections_[s];
        std::optional<double> hh = delegate ? delegate->heightForHeader(*this, s) : std::nullopt;
        g.headerTop = y;
        // A height from the delegate wins; otherwise the table default applies, and negatives
        // clamp to 0. Example with no table header, header and footer 18, and two 44-point rows:
        // headerTop 0, rowTop 18 and 62, footerTop 106, and the next section starts at 124.
        g.headerHeight = std::max(0.0, hh.value_or(sectionHeaderHeight_));
        y += g.headerHeight;
        int rows = std::max(0, source->numberOfRowsInSection(*this, s));
        g.rowTop.resize(rows);
        g.rowHeight.resize(rows);
        for (int r = 0; r < rows; ++r) {
            std::optional<double> rh = delegate ? delegate->heightForRow(*this, {s, r}) : std::nullopt;
            g.rowTop[r] = y;
            g.rowHeight[r] = std::max(0.0, rh.value_or(rowHeight_));
            y += g.rowHeight[r];
        }
        std::optional<double> fh = delegate ? delegate->heightForFooter(*this, s) : std::nullopt;
        g.footerTop = y;
        g.footerHeight = std::max(0.0, fh.value_or(sectionFooterHeight_));
        y += g.footerHeight;
    }
    if (tableFooterView_) {
        double h = tableFooterView_->frame().height();
        tableFooterView_->setFrame(Rect(0, y, bounds().width(), h));
        y += h;
    }
    // The content height is the running total; the width follows the bounds.
    contentHeight_ = y;
    setContentSize({bounds().width(), contentHeight_});
}

int TableView::numberOfSections() {
    ensureGeometry();
    return static_cast<int>(sections_.size());
}

int TableView::numberOfRowsInSection(int section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
    return static_cast<int>(sections_[section].rowTop.size());
}

bool TableView::validIndexPath(const IndexPath& ip) {
    // numberOfRowsInSection already rebuilds the geometry and returns 0 for a bad section, so this
    // single test rejects both bad sections and bad rows.
    return ip.row >= 0 && ip.row < numberOfRowsInSection(ip.section);
}

Rect TableView::rectForRow(const IndexPath& ip) {
    if (!validIndexPath(ip)) return Rect();
    // Indexing sections_ directly is valid here only because validIndexPath has just checked the
    // path and rebuilt the geometry.
    const SectionGeometry& g = sections_[ip.section];
    return Rect(0, g.rowTop[ip.row], bounds().width(), g.rowHeight[ip.row]);
}

Rect TableView::rectForHeaderInSection(int section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return Rect();
    return Rect(0, sections_[section].headerTop, bounds().width(), sections_[section].headerHeight);
}

Rect TableView::rectForFooterInSection(int section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return Rect();
    return Rect(0, sections_[section].footerTop, bounds().width(), sections_[section].footerHeight);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) {
    ensureGeometry();
    for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
        const SectionGeometry& g = sections_[s];
        // A section spans from its header top to its footer bottom. The first section containing
        // the point decides the answer, so a point in a header or footer gives nullopt.
        if (p.y < g.headerTop || p.y >= g.footerTop + g.footerHeight) continue;
        // upper_bound finds the first row starting below the point; the row before it is the
        // candidate. With rowTop {18, 62} and p.y 70, r is 1 and 70 < 106 gives row 1. A p.y of 10
        // inside the header gives begin, so the answer is nullopt.
        auto it = std::upper_bound(g.rowTop.begin(), g.rowTop.end(), p.y);
        if (it == g.rowTop.begin()) return std::nullopt;
        int r = static_cast<int>(it - g.rowTop.begin()) - 1;
        if (p.y < g.rowTop[r] + g.rowHeight[r]) return IndexPath{s, r};
        return std::nullopt;
    }
    return std::nullopt;
}

// --- loading and layout

void TableView::reloadData() {
    auto keep = sharedAs<TableView>();
    // The selection is dropped first, because after a reload an index path may name a different
    // row.
    selection_.clear();
    clearVisible();
    // Forces a rebuild even when the geometry looked valid.
    geometryValid_ = false;
    ensureGeometry();
    // While the user drags, the offset stays where it is; otherwise it is pulled back inside the
    // new content size.
    if (!isDragging()) clampContentOffset();
    layoutVisible();
}

// Every offset change re-runs layoutVisible, so cells appear and leave as rows cross the edges.
void TableView::contentOffsetDidChange() { layoutVisible(); }

void TableView::configureCell(const std::shared_ptr<TableViewCell>& cell, const IndexPath& ip) {
    // Precondition: ip must be valid, because sections_ and its vectors are indexed unchecked.
    const SectionGeometry& g = sections_[ip.section];
    cell->setFrame(Rect(0, g.rowTop[ip.row], bounds().width(), g.rowHeight[ip.row]));
    cell->setSeparator(separatorStyle_ == TableViewCellSeparatorStyle::singleLine, separatorColor_, separatorInset_);
    selection_.show(*cell, ip);
    cell->layoutIfNeeded();
}

void TableView::layoutVisible() {
    if (inLayout_) {
        setNeedsLayout();  // a reload from inside a data-source call: place the cells on the next pass
        return;
    }
    inLayout_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{inLayout_};  // a throwing data source must not leave the list frozen
    auto keep = sharedAs<TableView>();
    ensureGeometry();
    // The content width follows the bounds when the table has been resized since the geometry was
    // built.
    if (contentSize().width != bounds().width()) setContentSize({bounds().width(), contentHeight_});
    Rect visible = bounds();
    std::set<IndexPath> wanted;
    for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
        const SectionGeometry& g = sections_[s];
        // Sections lying entirely above or below the visible span are skipped without looking at
        // their rows.
        if (g.footerTop + g.footerHeight <= visible.minY() || g.headerTop >= visible.maxY()) continue;
        // Rows are in order: start at the last row beginning at or above the visible top.
        auto first = std::upper_bound(g.rowTop.begin(), g.rowTop.end(), visible.minY());
        // With visible top 50 and rowTop {18, 62}, upper_bound lands on index 1, so from is 0. Row
        // 0 (18..62) overlaps the top.
        int from = std::max(0, static_cast<int>(first - g.rowTop.begin()) - 1);
        for (int r = from; r < static_cast<int>(g.rowTop.size()); ++r) {
            if (g.rowTop[r] >= visible.maxY()) break;
            // Zero-height rows never get a cell.
            if (g.rowHeight[r] > 0 && g.rowTop[r] + g.rowHeight[r] > visible.minY()) wanted.insert({s, r});
        }
    }
    // Cells no longer wanted return to the pool before new rows are asked for, so the data source
    // can dequeue them in this same pass.
    for (auto& cell : visible_.takeAllBut(wanted)) enqueue(cell);
    auto source = dataSource();
    auto delegate = tableDelegate();
    for (const IndexPath& ip : wanted) {
        if (auto shown = visible_.find(ip)) {
            configureCell(shown, ip);
            continue;
        }
        if (!source) break;
        auto cell = source->cellForRowAtIndexPath(*this, ip);
        // If the data source invalidated the geometry or removed the row during the call, the cell
        // is not shown in this pass.
        if (!cell || !geometryValid_ || !validIndexPath(ip)) continue;
        configureCell(cell, ip);
        // New cells go to index 0, beneath section views and the table header and footer views.
        if (cell->superview().get() != this) {
            cell->removeFromSuperview();
            insertSubview(cell, 0);
        }
        visible_.insert(ip, cell);
        if (delegate) delegate->willDisplayCell(*this, cell, ip);
    }
    layoutSectionViews(visible);
    if (tableHeaderView_) tableHeaderView_->setWidth(bounds().width());
    if (tableFooterView_) tableFooterView_->setWidth(bounds().width());
}

void TableView::layoutSectionViews(const Rect& visible) {
    auto delegate = tableDelegate();
    auto place = [&](std::map<int, std::shared_ptr<View>>& views, int s, double top, double height, bool header) {
        // A section view is placed only while it has height and overlaps the visible span; off
        // screen it is detached and forgotten.
        bool onScreen = height > 0 && top < visible.maxY() && top + height > visible.minY();
        auto it = views.find(s);
        if (!onScreen) {
            if (it != views.end()) {
                it->second->removeFromSuperview();
                views.erase(it);
            }
            return;
        }
        std::shared_ptr<View> view = it != views.end() ? it->second : nullptr;
        if (!view && delegate) {
            view = header ? delegate->viewForHeader(*this, s) : delegate->viewForFooter(*this, s);
            if (!view) return;
            views[s] = view;
            view->removeFromSuperview();
            // Inserted at the index just past the on-screen cells (capped at the subview count),
            // so it is drawn over rows.
            insertSubview(view, std::min(visible_.size(), subviews().size()));
        }
        // Existing views are re-framed on every pass, which follows width changes.
        if (view) view->setFrame(Rect(0, top, bounds().width(), height));
    };
    for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
        const SectionGeometry& g = sections_[s];
        place(headerViews_, s, g.headerTop, g.headerHeight, true);
        place(footerViews_, s, g.footerTop, g.footerHeight, false);
    }
    // Header views for sections beyond the current count are detached and dropped.
    for (auto it = headerViews_.begin(); it != headerViews_.end();) {
        if (it->first >= static_cast<int>(sections_.size())) {
            it->second->removeFromSuperview();
            it = headerViews_.erase(it);
        } else {
            ++it;
        }
    }
}

// --- queries

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& ip) const {
    // Answers only for rows that currently have a cell; a row scrolled off has none.
    return visible_.find(ip);
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    return visible_.cells();
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    return visible_.indexPaths();
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
    return visible_.indexPathOf(cell);
}

std::shared_ptr<View> TableView::headerViewForSection(int section) const {
    auto it = headerViews_.find(section);
    return it == headerViews_.end() ? nullptr : it->second;
}

// --- selection and scrolling

void TableView::selectRow(const IndexPath& ip, bool animated, TableViewScrollPosition position) {
    // Invalid paths are ignored. allowsSelection_ is not consulted here, so code can still select
    // rows when taps can't.
    if (!validIndexPath(ip)) return;
    selection_.select(ip, animated);
    if (position != TableViewScrollPosition::none) scrollToRow(ip, position, animated);
}

void TableView::deselectRow(const IndexPath& ip, bool animated) {
    selection_.deselect(ip, animated);
}

void TableView::scrollToRow(const IndexPath& ip, TableViewScrollPosition position, bool animated) {
    if (!validIndexPath(ip)) return;
    Rect r = rectForRow(ip);
    double h = bounds().height();
    EdgeInsets inset = contentInset();
    double y = contentOffset().y;
    // For a row at 500..544 with height 400 and zero insets: top gives 500, middle 322, bottom
    // 144. With none and offset 0, the row's bottom 544 is past 400, so it scrolls just enough to
    // reach 144.
    switch (position) {
        case TableViewScrollPosition::top: y = r.minY() - inset.top; break;
        case TableViewScrollPosition::middle: y = r.midY() - h / 2; break;
        case TableViewScrollPosition::bottom: y = r.maxY() - h + inset.bottom; break;
        case TableViewScrollPosition::none:
            if (r.minY() < y + inset.top) y = r.minY() - inset.top;
            else if (r.maxY() > y + h - inset.bottom) y = r.maxY() - h + inset.bottom;
            break;
    }
    // The target is clamped to the scrollable range, so the first and last rows never scroll past
    // the content edge.
    setContentOffset(clampedOffset({contentOffset().x, y}), animated);
}

// --- taps

void TableView::handleTapBegan(Point point) {
    // With selection off, the press starts with no row, so nothing highlights.
    selection_.pressBegan(allowsSelection_ ? indexPathForRowAtPoint(point) : std::nullopt);
}

void TableView::handleTapCancelled() { selection_.pressCancelled(); }

void TableView::handleTapEnded(Point point) {
    // Keeps the table alive while the delegate runs.
    auto keep = sharedAs<TableView>();
    auto delegate = tableDelegate();
    // selection_ decides from the press and the release point whether to deselect, select or do
    // neither, and calls back through these lambdas.
    selection_.pressEnded(
        allowsSelection_ ? indexPathForRowAtPoint(point) : std::nullopt,
        [&](const IndexPath& ip) { if (delegate) delegate->didDeselectRow(*this, ip); },
        [&](const IndexPath& ip) { if (delegate) delegate->didSelectRow(*this, ip); });
}

}  // namespace ui
