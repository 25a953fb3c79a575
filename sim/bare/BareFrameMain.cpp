// The yardstick as a whole process: draws one bare Cairo + Pango frame of the given size and
// prints "frame" (what `morvela-sim --bench` times a launch against).
#include "sim/BareCairoFrame.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bare-cairo-frame WIDTH HEIGHT SCALE\n");
        return 2;
    }
    ui::Size points{std::atof(argv[1]), std::atof(argv[2])};
    unsigned long sum = BareCairoFrame::render(points, std::atof(argv[3]));
    std::printf("frame %lu\n", sum);
    std::fflush(stdout);
    return 0;
}
