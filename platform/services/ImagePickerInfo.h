#pragma once
#include "platform/ui/Image.h"

#include <memory>
#include <string>

namespace services {

// What a picker hands its delegate for a picked photo.
struct ImagePickerInfo {
    std::shared_ptr<ui::Image> originalImage;
    // With editing allowed: the photo cropped to the centre square (the editor's default
    // crop); otherwise nullptr.
    std::shared_ptr<ui::Image> editedImage;
    std::string fileName;  // the library file, or the camera image's file
};

}  // namespace services
