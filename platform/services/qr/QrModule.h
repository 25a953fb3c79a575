#pragma once
// The QR reader module's C entry point: ZXing lives in libmorvela-qr.so, which QrDecoder opens
// on its first decode, so the many programs that never scan do not load it at start.

#ifdef __cplusplus
extern "C" {
#endif

// One code found: its text (UTF-8, `length` bytes, not terminated) and its corners as x, y
// pairs (top-left, top-right, bottom-right, bottom-left as the code is printed).
typedef void (*MorvelaQrFound)(void* context, const char* text, unsigned long length, const int corners[8]);

// Reads every QR code in a `width` x `height` picture of 8-bit luminance, one row after the
// other, calling `found` for each code that decodes. 0 when the picture was read (even with
// nothing in it), -1 when the arguments are unusable or the reader failed.
int morvela_qr_read(const unsigned char* luminance, int width, int height, MorvelaQrFound found, void* context);

#ifdef __cplusplus
}
#endif
