/*
 * Exports the C entry point that scans an 8-bit luminance picture for QR codes with ZXing and
 * passes each valid code's UTF-8 text and four corners to the caller's callback, along with the
 * caller's context pointer. Every failure, whether bad arguments or a thrown exception, becomes
 * -1.
 */
#include "platform/services/qr/QrModule.h"

// text() answers UTF-8 rather than the older wide string.
#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <limits>

extern "C" __attribute__((visibility("default"))) int morvela_qr_read(const unsigned char* luminance, int width,
                                                                      int height, MorvelaQrFound found,
                                                                      void* context) {
    // The last test rejects pictures whose pixel count would overflow an int: for 70000 x 70000,
    // INT_MAX / 70000 is 30678, so a width of 70000 returns -1.
    if (!luminance || !found || width <= 0 || height <= 0 || width > std::numeric_limits<int>::max() / height)
        return -1;
    // No exception may leave a C function.
    try {
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::QRCode);
        hints.setTryHarder(true);
        hints.setTryRotate(true);
        ZXing::ImageView view(luminance, width, height, ZXing::ImageFormat::Lum);
        for (const auto& result : ZXing::ReadBarcodes(view, hints)) {
            // Results that did not decode are skipped, so `found` may be called fewer times than
            // ZXing reports codes, or not at all.
            if (!result.isValid()) continue;
            const auto& p = result.position();
            // Flattened to the order the header promises: top-left, top-right, bottom-right,
            // bottom-left, each as an x, y pair.
            const int corners[8] = {p.topLeft().x,     p.topLeft().y,     p.topRight().x,   p.topRight().y,
                                    p.bottomRight().x, p.bottomRight().y, p.bottomLeft().x, p.bottomLeft().y};
            // The local string keeps the bytes alive for the whole callback; `size()` is passed
            // because the text is not handed over as terminated.
            const std::string text = result.text();
            found(context, text.data(), text.size(), corners);
        }
        return 0;
    } catch (...) {
        return -1;
    }
}
