// Makes the bundle's bitmaps from their SVG sources: each SOURCES/<name>.svg rendered by the
// app's own SVG decoder (scale 2) into IMAGES/<name>@2x.png, so the app shows the pixels it
// showed when it drew the SVG itself. With --check it writes nothing and fails when a bitmap
// is missing or differs from what its source renders to, or when IMAGES holds an SVG.
#include "platform/ui/Image.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool samePixels(const ui::Image& a, const ui::Image& b) {
    return a.pixelWidth() == b.pixelWidth() && a.pixelHeight() == b.pixelHeight() && a.scale() == b.scale() &&
           std::equal(a.pixels(), a.pixels() + static_cast<size_t>(a.pixelWidth()) * a.pixelHeight(), b.pixels());
}

std::vector<fs::path> svgFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".svg") found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

bool write(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return !bytes.empty() && out.good();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool check = !args.empty() && args.front() == "--check";
    if (check) args.erase(args.begin());
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: bundle-images [--check] SOURCES IMAGES\n");
        return 2;
    }
    const fs::path sources = args[0], images = args[1];
    int faults = 0;
    try {
        for (const auto& source : svgFiles(sources)) {
            fs::path bitmap = images / (source.stem().string() + "@2x.png");
            auto rendered = ui::Image::fromFile(source.string());
            if (!rendered) {
                std::fprintf(stderr, "%s does not render\n", source.c_str());
                ++faults;
                continue;
            }
            auto current = fs::exists(bitmap) ? ui::Image::fromFile(bitmap.string()) : nullptr;
            if (current && samePixels(*current, *rendered)) continue;  // an unchanged file keeps its bytes
            if (check) {
                std::fprintf(stderr, "%s %s %s (run scripts/images)\n", bitmap.c_str(),
                             current ? "is not what renders from" : "is missing or unreadable, the bitmap of", source.c_str());
                ++faults;
            } else if (!write(bitmap, rendered->pngData())) {
                std::fprintf(stderr, "cannot write %s\n", bitmap.c_str());
                ++faults;
            } else {
                std::printf("wrote %s\n", bitmap.c_str());
            }
        }
        // A bundled SVG would be drawn by librsvg at run time, which the bundle's bitmaps spare the launch.
        for (const auto& stray : svgFiles(images)) {
            std::fprintf(stderr, "%s belongs in %s\n", stray.c_str(), sources.c_str());
            ++faults;
        }
    } catch (const fs::filesystem_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return faults ? 1 : 0;
}
