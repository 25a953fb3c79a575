/*
 * Fits a picture inside the screen; the image overload uses the main screen's size.
 */
#include "shop/UIImageWYNScale.h"

#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

#include <algorithm>

ui::Size wyn_getSizeAfterFit(const ui::Image& image) { return wyn_getSizeAfterFit(image.size(), ui::Screen::main().size()); }

ui::Size wyn_getSizeAfterFit(ui::Size picture, ui::Size screen) {
    // Non-positive sides return zero before they are used as divisors.
    if (picture.width <= 0 || picture.height <= 0) return {0, 0};
    // A 200×100 picture on a 400×800 screen gives ratios 2 and 8; scale 2 makes it 400×200.
    double scale = std::min(screen.width / picture.width, screen.height / picture.height);
    return {scale * picture.width, scale * picture.height};
}
