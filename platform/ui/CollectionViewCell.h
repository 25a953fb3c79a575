#pragma once
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {

// An item of a collection view; its content goes into the content view, which fills it.
class CollectionViewCell : public View {
public:
    static std::shared_ptr<CollectionViewCell> create(Rect frame = {});
    explicit CollectionViewCell(Rect frame = {});
    std::string className() const override { return "CollectionViewCell"; }

    std::shared_ptr<View> contentView() const { return contentView_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string id) { reuseIdentifier_ = std::move(id); }

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool on) { selected_ = on; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool on) { highlighted_ = on; }

    // Called by the collection view before the cell goes back into use.
    virtual void prepareForReuse();
    // Called by the builder the cell was registered with, once its outlets are wired.
    virtual void awakeFromNib() {}

private:
    std::shared_ptr<View> contentView_;
    std::string reuseIdentifier_;
    bool selected_ = false;
    bool highlighted_ = false;
};

}  // namespace ui
