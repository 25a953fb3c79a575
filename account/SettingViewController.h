/*
 * Declares the "更多" screen as a PopAndPushViewController that is also the data source and delegate
 * of its own table. Each section holds one row, and the Row values are the section indices. The
 * title list and the icon list must keep that same order, because cellForRowAtIndexPath and
 * didSelectRow index both by section. Row heights are fixed at 44, headers at 10 and footers at
 * 0.1. The version label and the logout button are owned here and sit on the table below the rows.
 */
#pragma once
#include "app/PopAndPushViewController.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class Label;
class TableView;
}  // namespace ui

// The "更多" screen: shop position, profile, image cache, promotion and commission rules,
// the app's version and the logout. Also home of the log-in-again action.
class SettingViewController : public PopAndPushViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
public:
    // Reordering these values requires reordering cellLabArray_ and imageArray_ to match.
    enum Row { mapRow = 0, profileRow = 1, cacheRow = 2, promotionRow = 3, rulesRow = 4 };
    // Used both to dequeue cells and to create new ones, so they are reused across sections.
    static constexpr const char* kCellIdentifier = "cell";
    // Shown only when the logout answer arrives while the same token is still stored.
    static constexpr const char* kLogoutSucceededText = "退出登录成功";

    static std::shared_ptr<SettingViewController> create();
    std::string className() const override { return "SettingViewController"; }

    // The log-in-again action: the login screen, modal, over whatever shows.
    static void tuiChu();
    // "清理缓存(%.2fM)" with the image loader's disk cache size.
    static std::string cacheText();

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::vector<std::string>& cellLabArray() const { return cellLabArray_; }
    // Built on the first call, which is why this getter is not const.
    const std::vector<std::string>& imageArray();
    // Also built on first call, with its place, font and version text.
    const std::shared_ptr<ui::Label>& verLab();

    // --- ui::ViewController
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didReceiveMemoryWarning() override;

    void goBackLogin();
    void leftBarButtonPop();

    // --- ui::TableViewDataSource / ui::TableViewDelegate
    int numberOfSections(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                            const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 44; }
    std::optional<double> heightForHeader(ui::TableView&, int) override { return 10; }
    std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.1; }
    void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void reachLogoutOnShortScreens();
    void showCacheAlert();
    void logout();

    // The table is added to the screen's view and carries verLab_ and logoutBtn_ as its own
    // subviews.
    std::shared_ptr<ui::TableView> tableView_;
    std::vector<std::string> cellLabArray_;
    std::vector<std::string> imageArray_;
    std::shared_ptr<ui::Label> verLab_;
    std::shared_ptr<ui::Button> logoutBtn_;
};
