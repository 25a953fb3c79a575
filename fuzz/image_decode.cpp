// Picture bytes from the network (PNG, JPEG; anything else is refused) through the image decoders and their limits.
#include "platform/ui/Image.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    if (auto image = ui::Image::fromData(bytes)) (void)image->size();
    return 0;
}
