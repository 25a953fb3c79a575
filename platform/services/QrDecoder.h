#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace ui {
class Image;
}

namespace services {

// Reads every QR code in a picture (ZXing, through QrLibrary; nothing when the module is
// missing). Texts come in reading order: top to bottom, then
// left to right by each code's top-left corner. A code that does not decode (damaged beyond
// its error correction) is left out. Safe on any thread; it can take tens of milliseconds on
// a large picture, so the main thread does not call it.
class QrDecoder {
public:
    static std::vector<std::string> decode(const ui::Image& image);
    // Empty when the file is missing or is not a picture.
    static std::vector<std::string> decodeFile(const std::filesystem::path& path);
};

}  // namespace services
