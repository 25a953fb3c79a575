#pragma once
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class ImageView;
class Label;

enum class TableViewCellStyle { defaultStyle, subtitle, value1 };
enum class TableViewCellAccessoryType { none, disclosureIndicator, checkmark };
enum class TableViewCellSelectionStyle { none, defaultStyle };

// A row of a table. The labels and the image view are made on first use and live in the
// content view; the accessory (chevron or checkmark) and the separator are drawn by the cell.
class TableViewCell : public View {
public:
    static std::shared_ptr<TableViewCell> create(TableViewCellStyle style = TableViewCellStyle::defaultStyle,
                                                 const std::string& reuseIdentifier = {});
    TableViewCell(TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "TableViewCell"; }

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string id) { reuseIdentifier_ = std::move(id); }

    std::shared_ptr<View> contentView() const { return contentView_; }
    std::shared_ptr<Label> textLabel();
    // nullptr in the default style, which has no detail.
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    // Whether a press highlights the cell.
    bool showsPresses() const { return selectionStyle_ != TableViewCellSelectionStyle::none; }
    void setSelectionStyle(TableViewCellSelectionStyle style);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // Unset: the table's.
    EdgeInsets separatorInset() const { return separatorInset_.value_or(tableSeparatorInset_); }
    void setSeparatorInset(EdgeInsets inset);
    EdgeInsets layoutMargins() const { return layoutMargins_; }
    void setLayoutMargins(EdgeInsets margins);

    // Called by the table before the cell goes back into use.
    virtual void prepareForReuse();
    // Called by the builder the cell was registered with, once its outlets are wired.
    virtual void awakeFromNib() {}

    // Set by the table for each row it shows.
    void setSeparator(bool visible, const Color& color, EdgeInsets tableInset);

    void layoutSubviews() override;
    void draw(Painter& painter, const Rect& rect) override;

private:
    double accessoryWidth() const;
    void layoutLabels(const Rect& content);

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::none;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::defaultStyle;
    bool selected_ = false;
    bool highlighted_ = false;
    std::optional<EdgeInsets> separatorInset_;
    EdgeInsets tableSeparatorInset_{0, 15, 0, 0};
    EdgeInsets layoutMargins_{8, 15, 8, 15};
    bool separatorVisible_ = false;
    Color separatorColor_ = Color::rgb255(200, 199, 204);
};

}  // namespace ui
