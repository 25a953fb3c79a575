#pragma once
#include "platform/services/ImagePickerInfo.h"

namespace services {

class ImagePickerController;

// The picker does not close itself when it has a delegate: the delegate dismisses it.
class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void didFinishPickingMediaWithInfo(ImagePickerController& picker, const ImagePickerInfo& info) = 0;
    virtual void didCancel(ImagePickerController& picker) = 0;
};

}  // namespace services
