#pragma once
#include "net/AppError.h"
#include "platform/base/Json.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "shop/SHOPEModel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class TableView;
}

// "商户推广": the promotion pages the platform offers, one full-width banner each, all drawn
// at the first banner's shape. A tap opens the page, with the shop's id put in, for sharing.
class ShopEViewController : public ui::ViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "LandCell";
    static constexpr const char* kShopIdPlaceholder = "{shopid}";
    static constexpr double kStartDelay = 0.3;
    // How long the first banner may take to size the rows before they fall back to 800:222.
    static constexpr double kFirstPictureTimeout = 10;
    static constexpr double kRowGap = 5;

    static std::shared_ptr<ShopEViewController> create();
    std::string className() const override { return "ShopEViewController"; }

    std::shared_ptr<ui::TableView> tableView() const { return tableView_.lock(); }
    const std::vector<std::shared_ptr<SHOPEModel>>& souceArray() const { return souceArray_; }
    double imageHeight() const { return imageHeight_; }
    double imageWidth() const { return imageWidth_; }

    // The page address with the shop id in place of the first "{shopid}" (anything from a second
    // one on is dropped); an address without the placeholder as it is.
    static std::string pageAddress(const std::string& ssurl, const std::string& shopId);
    // The width-to-height ratio every banner is drawn at: the first picture's, or 800:222 when
    // there is no usable size.
    static double biLi(double imageWidth, double imageHeight);
    // Every row's height for a first picture of that size on a screen that wide.
    static double rowHeight(double imageWidth, double imageHeight, double screenWidth);

    // --- ui::ViewController
    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;

    // --- ui::TableViewDataSource / ui::TableViewDelegate
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override;
    void willDisplayCell(ui::TableView&, const std::shared_ptr<ui::TableViewCell>& cell, const ui::IndexPath&) override;
    void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    void getRequest();
    void leftBarButtonPop();

private:
    void setUpNav();
    void listAnswered(const base::Json& answer);
    void listFailed(const AppError& error);
    void measureFirstPicture(std::vector<std::shared_ptr<SHOPEModel>> list);
    void showList(std::vector<std::shared_ptr<SHOPEModel>> list, double width, double height, uint64_t generation);
    void beginRefreshing();
    void endRefreshing();

    std::weak_ptr<ui::TableView> tableView_;
    std::vector<std::shared_ptr<SHOPEModel>> souceArray_;
    double imageHeight_ = 0;
    double imageWidth_ = 0;
    // Counts list answers, so the size of an earlier list's picture never sizes a newer list.
    uint64_t generation_ = 0;
    // The list answer whose rows show: a picture that comes after its time ran out changes nothing.
    uint64_t shown_ = 0;
};
