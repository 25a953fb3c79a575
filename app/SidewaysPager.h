#pragma once
#include "platform/ui/Geometry.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class SlidingTabBar;
class TableView;
class TableViewCell;
class View;
}  // namespace ui

// A sliding tab bar over a pager of pages, one per tab: a list turned a quarter turn, so its
// rows run left to right, one page as wide as the screen's view each. The bar and the pager
// follow each other: a tapped tab turns the pager to its page at once, a swipe that comes to
// rest on a page selects its tab. Pages are reused cells; the screen configures a page each time
// the pager shows it.
//
// The pager is the list's data source and delegate; the screen owns it, the list holds it weakly.
class SidewaysPager : public ui::TableViewDataSource,
                      public ui::TableViewDelegate,
                      public std::enable_shared_from_this<SidewaysPager> {
public:
    struct Pages {
        std::string identifier;
        std::function<std::shared_ptr<ui::TableViewCell>()> make;
        // The page about to show for tab `index`, already turned upright.
        std::function<void(ui::TableViewCell& page, int index)> configure;
    };

    // The bar, at `barFrame` (the bar's own frame when none), in `host` with the given tabs.
    static std::shared_ptr<SidewaysPager> create(const std::shared_ptr<ui::View>& host,
                                                 const std::vector<std::string>& titles, Pages pages,
                                                 const ui::Rect* barFrame = nullptr);

    // The pager below the bar, `length` long from `top`, as wide as the host.
    void placePages(double top, double length);
    void showPage(int index);
    // Tab `index` chosen by the screen: its page shows at once and the bar selects it (no tap
    // callbacks run).
    void select(int index, bool animated = true);

    const std::shared_ptr<ui::SlidingTabBar>& bar() const { return bar_; }
    const std::shared_ptr<ui::TableView>& list() const { return list_; }

    // --- the list
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

private:
    std::weak_ptr<ui::View> host_;
    int count_ = 0;
    Pages pages_;
    std::shared_ptr<ui::SlidingTabBar> bar_;
    std::shared_ptr<ui::TableView> list_;
};
