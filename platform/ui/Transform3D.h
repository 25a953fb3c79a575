#pragma once

namespace ui {

// The part of a layer's 3D transform the app uses: a scale about the layer's centre.
struct Transform3D {
    double sx = 1, sy = 1, sz = 1;

    static Transform3D identity() { return {}; }
    static Transform3D scale(double sx, double sy, double sz = 1) { return {sx, sy, sz}; }
    bool isIdentity() const { return sx == 1 && sy == 1 && sz == 1; }
    bool operator==(const Transform3D&) const = default;
};

}  // namespace ui
