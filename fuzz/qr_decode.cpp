// The QR decoder on arbitrary pictures. The first byte picks the form of the rest: a picture
// file (PNG or JPEG, through the image decoders) when even, else raw grey pixels behind a
// width byte, so the decoder sees any pattern of light and dark at all.
#include "fuzz/FuzzInput.h"
#include "platform/services/QrDecoder.h"
#include "platform/services/QrLibrary.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::shared_ptr<ui::Image> greyPicture(const uint8_t* data, size_t size) {
    if (size < 2) return nullptr;
    int width = std::max<int>(1, data[0]);
    const uint8_t* grey = data + 1;
    size_t count = size - 1;
    int height = static_cast<int>(std::min<size_t>(count / static_cast<size_t>(width), 1024));
    if (height == 0) return nullptr;
    auto image = std::make_shared<ui::Image>(width, height, 1.0);
    uint32_t* pixels = image->pixels();
    for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i)
        pixels[i] = 0xff000000u | (uint32_t{grey[i]} << 16) | (uint32_t{grey[i]} << 8) | grey[i];
    return image;
}

}  // namespace

// Without the reader every input decodes to nothing and the run would pass having tested nothing.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!services::QrLibrary::load()) {
        std::fprintf(stderr, "qr_decode: the QR reader module %s cannot be opened\n", services::QrLibrary::fileName);
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::shared_ptr<ui::Image> picture;
    if (data[0] % 2 == 0) {
        picture = ui::Image::fromData(std::vector<uint8_t>(data + 1, data + size));
    } else {
        picture = greyPicture(data + 1, size - 1);
    }
    if (picture) (void)services::QrDecoder::decode(*picture);
    return 0;
}
