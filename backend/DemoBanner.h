#pragma once
#include <string>

// A demo promotion banner as a shop's real one looks: a gradient of its hue, artwork of its
// own kind (bubbles, stripes or confetti), its title large and its line of text under it,
// drawn with Cairo and Pango and encoded as a JPEG of any shape.
class DemoBanner {
public:
    enum class Art { bubbles, stripes, confetti };
    static std::string jpeg(int width, int height, int hue, Art art, const std::string& title,
                            const std::string& text);
};
