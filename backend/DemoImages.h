#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Pictures the demo back end serves before anyone uploads one, drawn at start-up.
class DemoImages {
public:
    // The share logo: a small PNG in the accent colour with a white ring.
    static std::string logoPng();
    // A shop picture: a JPEG with a soft gradient and a shop-front band.
    static std::string shopPictureJpeg();
    // A JPEG for order and notice pictures, tinted by hue (0..360).
    static std::string tileJpeg(int hue);
    // A PNG of QR codes (libqrencode) side by side on white, one per text, each with its quiet
    // zone: a customer's card for one text. Throws std::runtime_error when a text does not encode.
    static std::string qrCodesPng(const std::vector<std::string>& texts, int moduleSize = 8);
    struct Rgb {
        uint8_t r, g, b;
    };
    // A colour by hue (0..360), saturation and value (0..1).
    static Rgb hsv(double h, double s, double v);
    // An RGB picture (3 bytes a pixel, rows top down) as a JPEG.
    static std::string jpeg(const std::vector<uint8_t>& rgb, int width, int height);
};
