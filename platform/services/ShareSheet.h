#pragma once
#include "platform/services/SharePlatform.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace services {

// The share sheet: a dimmed cover with a panel at the bottom holding one button per target
// and "取消". Choosing a target, "取消" or a tap on the dimmed part closes it and reports the
// choice (nothing for a cancel).
class ShareSheet : public ui::View {
public:
    using ChoiceHandler = std::function<void(std::optional<SharePlatform>)>;

    static std::shared_ptr<ShareSheet> create(const std::vector<SharePlatform>& targets, ChoiceHandler handler);
    ShareSheet(const std::vector<SharePlatform>& targets, ChoiceHandler handler);
    std::string className() const override { return "ShareSheet"; }

    // Covers the host (a window, or any view) with the sheet.
    void showIn(const std::shared_ptr<ui::View>& host);
    // Closes the sheet as "取消" does.
    void cancel();

    // The target's title on its button: "微信好友", "微信朋友圈".
    static std::string titleFor(SharePlatform platform);
    const std::shared_ptr<ui::View>& panel() const { return panel_; }

    void layoutSubviews() override;
    void touchesEnded(const ui::Touches& touches) override;

    static constexpr double panelHeight = 190;

private:
    void choose(std::optional<SharePlatform> platform);

    std::vector<SharePlatform> targets_;
    ChoiceHandler handler_;
    std::shared_ptr<ui::View> panel_;
    std::shared_ptr<ui::Label> heading_;
    std::vector<std::shared_ptr<ui::Button>> targetButtons_;
    std::shared_ptr<ui::Button> cancelButton_;
    bool finished_ = false;
};

}  // namespace services
