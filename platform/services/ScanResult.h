#pragma once
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Image;
}

namespace services {

// One code the scanner recognised: its text and the picture it was read from.
struct ScanResult {
    std::optional<std::string> text;
    std::shared_ptr<ui::Image> image;
};

}  // namespace services
