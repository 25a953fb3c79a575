#pragma once
#include <string>

namespace ui {

// Every family maps to the one configured face (WenQuanYi Micro Hei) so layout is deterministic;
// the family name is kept for what the app asked for.
struct Font {
    std::string family = "System";
    double pointSize = 17;
    bool bold = false;

    static Font systemFont(double size) { return {"System", size, false}; }
    static Font boldSystemFont(double size) { return {"System", size, true}; }
    static Font named(const std::string& family, double size) { return {family, size, false}; }
    bool operator==(const Font&) const = default;
};

}  // namespace ui
