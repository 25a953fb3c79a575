#pragma once
#include <memory>

namespace ui {
class ImageView;
}

// The picture a list page shows while it has no rows (the order, wallet record and photo notice
// pages): "1242" in the middle third of the screen's width, a quarter down, hidden until the
// page finds its list empty.
class EmptyListImage {
public:
    static std::shared_ptr<ui::ImageView> create();
};
