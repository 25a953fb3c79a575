#pragma once
#include <turbojpeg.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

// JPEGs as cameras and photo editors write them, made with TurboJPEG.

// Pixels in TurboJPEG's `format`, compressed with `flags`; empty on failure.
inline std::vector<uint8_t> compressedJpeg(const std::vector<uint8_t>& pixels, int width, int height, int format,
                                           int subsampling, int quality, int flags) {
    std::vector<uint8_t> out;
    tjhandle tj = tjInitCompress();
    if (!tj) return out;
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    if (tjCompress2(tj, pixels.data(), width, width * tjPixelSize[format], height, format, &jpeg, &size, subsampling,
                    quality, flags) == 0)
        out.assign(jpeg, jpeg + size);
    if (jpeg) tjFree(jpeg);
    tjDestroy(tj);
    return out;
}

// A w x h progressive JPEG (4:2:0) of smooth bands: under a megabyte of file for tens of
// millions of pixels, while a decoder holds every coefficient of the whole picture at once.
// `seed` shifts the bands so that pictures differ.
inline std::vector<uint8_t> progressiveJpeg(int width, int height, int seed = 0) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = rgb.data() + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<uint8_t>(x / 32 + seed * 40);
            row[3 * x + 1] = static_cast<uint8_t>(y / 24);
            row[3 * x + 2] = static_cast<uint8_t>((x + y) / 64);
        }
    }
    return compressedJpeg(rgb, width, height, TJPF_RGB, TJSAMP_420, 80, TJFLAG_PROGRESSIVE);
}

// A w x h JPEG of one CMYK colour (YCCK inside, as print tools write them), in the inverted
// form those files hold: 255 is no ink. The screen colour of (c, m, y, k) is
// (c * k, m * k, y * k) / 255.
inline std::vector<uint8_t> cmykJpeg(int width, int height, uint8_t c, uint8_t m, uint8_t y, uint8_t k) {
    std::vector<uint8_t> cmyk(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < cmyk.size(); i += 4) cmyk[i] = c, cmyk[i + 1] = m, cmyk[i + 2] = y, cmyk[i + 3] = k;
    return compressedJpeg(cmyk, width, height, TJPF_CMYK, TJSAMP_444, 90, 0);
}

// The JPEG with an Exif block that marks its orientation (1 to 8), as a phone camera stores a
// photo taken held another way than the sensor's.
inline std::vector<uint8_t> withExifOrientation(const std::vector<uint8_t>& jpeg, uint16_t orientation) {
    if (jpeg.size() < 2) return jpeg;
    const uint8_t exif[] = {
        0xFF, 0xE1, 0x00, 0x22,                          // APP1, 34 bytes
        'E', 'x', 'i', 'f', 0x00, 0x00,                  //
        'M', 'M', 0x00, 0x2A, 0x00, 0x00, 0x00, 0x08,    // big-endian TIFF, first IFD at 8
        0x00, 0x01,                                      // one entry:
        0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01,  // Orientation, SHORT, count 1
        static_cast<uint8_t>(orientation >> 8), static_cast<uint8_t>(orientation), 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00,  // no next IFD
    };
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);  // SOI
    out.insert(out.end(), std::begin(exif), std::end(exif));
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}
