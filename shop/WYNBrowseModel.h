#pragma once
#include <memory>
#include <string>

namespace ui {
class ImageView;
}

// One picture of the image browser: the big picture's address (also its image cache key) and
// the thumbnail on the caller's screen, where the browser zooms from and back to; none when
// the thumbnail was not on screen.
class WYNBrowseModel {
public:
    static std::shared_ptr<WYNBrowseModel> create() { return std::make_shared<WYNBrowseModel>(); }

    const std::string& bigImageUrl() const { return bigImageUrl_; }
    void setBigImageUrl(const std::string& url) { bigImageUrl_ = url; }
    const std::shared_ptr<ui::ImageView>& smallImageView() const { return smallImageView_; }
    void setSmallImageView(std::shared_ptr<ui::ImageView> view) { smallImageView_ = std::move(view); }

private:
    std::string bigImageUrl_;
    std::shared_ptr<ui::ImageView> smallImageView_;
};
