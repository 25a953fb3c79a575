#pragma once
#include <string>

// Pictures the demo back end serves before anyone uploads one, drawn at start-up.
class DemoImages {
public:
    // The share logo: a small PNG in the accent colour with a white ring.
    static std::string logoPng();
    // A shop picture: a JPEG with a soft gradient and a shop-front band.
    static std::string shopPictureJpeg();
    // A JPEG for order and notice pictures, tinted by hue (0..360).
    static std::string tileJpeg(int hue);
};
