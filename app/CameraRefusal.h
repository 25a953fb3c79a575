#pragma once
#include <memory>

namespace ui {
class View;
}

// Where a screen opens the camera: when the person has refused it (restricted or denied) on
// systems 8.0 and later, the "无法使用相机" alert in the screen's view instead of a picker.
class CameraRefusal {
public:
    // True when the camera is refused: the alert is up and the screen opens nothing.
    static bool alertIfRefused(const std::shared_ptr<ui::View>& view);
};
