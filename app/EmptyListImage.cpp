/*
 * Makes the empty-list picture, hidden at first. It is a third of the screen wide, sits a third
 * across and a quarter down, and keeps a 240:150 shape. On a 320-point-wide screen the view is
 * 106.7 wide and 66.7 high.
 */
#include "app/EmptyListImage.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

std::shared_ptr<ui::ImageView> EmptyListImage::create() {
    auto size = ui::Screen::main().size();
    const double w = size.width, h = size.height;
    auto image = ui::ImageView::create(ui::Rect(w / 3, h / 4, w / 3, w / 3 * 150 / 240));
    image->setImage(ui::Image::named("1242"));
    image->setHidden(true);
    return image;
}
