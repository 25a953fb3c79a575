#pragma once
#include <string>

// The text one profile row shows.
struct TextFModel {
    std::string inPutTextF;
};
