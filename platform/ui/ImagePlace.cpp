/*
 * Measures a view's bounds in the main screen's pixels: 100 x 50 points at scale 2 make a filled
 * 200 x 100 place.
 */
#include "platform/ui/ImagePlace.h"

#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace ui {

ImagePlace ImagePlace::of(const View& view) {
    const Size size = view.bounds().size;
    const double scale = Screen::main().scale();
    return ImagePlace{{size.width * scale, size.height * scale}, true};
}

}  // namespace ui
