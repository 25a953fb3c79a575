#pragma once
#include "app/PayPwdViewDelegate.h"
#include "platform/base/Json.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "shop/TextFModel.h"
#include "shop/ZiLiaoTableViewCell.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class ImageView;
class Label;
class TableView;
}  // namespace ui

// "我的资料": the shop's fields as editable rows under a stretchy header with the shop's
// picture, and the two password resets. Saving takes the pay password and sends the signed
// profile update; once the back end has taken it, the settings and (when the name or address
// changed) the shop's map-cloud point follow.
class ziLiaoViewController : public ui::ViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public PayPwdViewDelegate {
public:
    using StarTextFildeBlock = ZiLiaoTableViewCell::StarTextFildeBlock;

    static constexpr int kFieldRows = 7;
    static constexpr int kPayPasswordRow = 7;
    static constexpr int kLoginPasswordRow = 8;
    static constexpr int kTagBase = 100;
    // The bundle setting naming the number whose key signs the update.
    static constexpr const char* kSigningNumberKey = "ShopProfileSigningNumber";

    static std::shared_ptr<ziLiaoViewController> create();
    ~ziLiaoViewController() override;
    std::string className() const override { return "ziLiaoViewController"; }

    bool isEndit() const { return isEndit_; }
    void setIsEndit(bool on) { isEndit_ = on; }
    const std::string& signStr() const { return signStr_; }
    const StarTextFildeBlock& starTextFildeBlock() const { return starTextFildeBlock_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::ImageView>& imageBG() const { return imageBG_; }
    const std::shared_ptr<ui::ImageView>& pictureImg() const { return pictureImg_; }
    const std::vector<std::string>& rowArray() const { return rowArray_; }
    const std::vector<TextFModel>& soueArray() const { return soueArray_; }
    // The working value of a field row (0 to 6): what a save sends.
    const std::string& workingValue(int row) const;

    // --- ui::ViewController
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

    // --- ui::TableViewDataSource / ui::TableViewDelegate
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> heightForHeader(ui::TableView&, int) override { return 0.01; }
    std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.01; }
    void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) override;

    // --- PayPwdViewDelegate
    void finaInputPwd(PayPwdView& view, const std::string& surePwd) override;
    void eachInputPwd(PayPwdView& view, const std::string& eachClickPwd) override;

    void leftBarButtonPop();
    void baoCunBtnClick();
    void keyBoardFrameChanged(const base::Notification& note);

private:
    void setupTableView();
    void configDataSource();
    void setupTextFiledEvent();
    void setupNav();
    void centreAvatar();
    void updateBarGround();
    void rowEdited(int tag, const std::string& text);
    void askForPayPassword();
    void profileAnswered(const base::Json& answer);
    void storeProfile();
    void updateMapCloud();
    std::string* workingSlot(int row);
    std::optional<int> editingRow() const;

    std::string signStr_;
    bool isbaiDuYun_ = false;
    bool isEndit_ = false;
    StarTextFildeBlock starTextFildeBlock_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::ImageView> imageBG_;
    std::shared_ptr<ui::View> barGround_;
    std::shared_ptr<ui::ImageView> pictureImg_;
    std::vector<std::string> rowArray_;
    std::vector<TextFModel> soueArray_;
    std::string shopName_, shopnumber_, shopaddr_, cname_, salenumber_, salename_, shopinfo_;
    // One cell per row for the screen's life: a reload while the merchant moves from one row
    // to the next must not take the newly focused field out of the window.
    std::vector<std::shared_ptr<ui::TableViewCell>> rowCells_;
    std::unique_ptr<base::ObserverToken> keyboardObserver_;
};
