// Makes the bundle's bitmaps from their SVG sources: each SOURCES/<name>.svg rendered by the
// app's own SVG decoder (scale 2) into IMAGES/<name>@2x.png, so the app shows the pixels it
// showed when it drew the SVG itself. A bitmap that matches what its source renders to, within
// ui::ImageComparison's tolerance, keeps its file: the sources hold text, and a new release of
// the fonts or the rasteriser moves its anti-aliasing on every machine.
// With --check it writes nothing and fails when a bitmap is missing or does not match; both
// modes fail on an IMAGES/<name>@2x.png with no source (left in place) and on an SVG in IMAGES.
#include "platform/ui/Image.h"
#include "platform/ui/ImageComparison.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kBitmapSuffix = "@2x.png";

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<fs::path> filesEndingIn(const fs::path& dir, const std::string& suffix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && endsWith(entry.path().filename().string(), suffix)) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

std::string mismatch(const std::shared_ptr<ui::Image>& rendered, const std::shared_ptr<ui::Image>& current) {
    if (!current) return "is missing or unreadable, the bitmap of";
    ui::ImageComparison c(*rendered, *current);
    if (!c.sameSize())
        return "is " + std::to_string(current->pixelWidth()) + " x " + std::to_string(current->pixelHeight()) +
               " pixels, not the " + std::to_string(rendered->pixelWidth()) + " x " +
               std::to_string(rendered->pixelHeight()) + " that render from";
    return "has " + std::to_string(c.differing()) + " pixels beyond the tolerance (" + std::to_string(c.allowed()) +
           " allowed) from what renders from";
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
        for (const auto& source : filesEndingIn(sources, ".svg")) {
            fs::path bitmap = images / (source.stem().string() + kBitmapSuffix);
            auto rendered = ui::Image::fromFile(source.string());
            if (!rendered) {
                std::fprintf(stderr, "%s does not render\n", source.c_str());
                ++faults;
                continue;
            }
            auto current = fs::exists(bitmap) ? ui::Image::fromFile(bitmap.string()) : nullptr;
            if (current && ui::ImageComparison(*rendered, *current).matches()) continue;
            if (check) {
                std::fprintf(stderr, "%s %s %s (run scripts/images)\n", bitmap.c_str(), mismatch(rendered, current).c_str(),
                             source.c_str());
                ++faults;
            } else if (!write(bitmap, rendered->pngData())) {
                std::fprintf(stderr, "cannot write %s\n", bitmap.c_str());
                ++faults;
            } else {
                std::printf("wrote %s\n", bitmap.c_str());
            }
        }
        // A bitmap whose source was renamed or removed would keep shipping unnoticed.
        for (const auto& bitmap : filesEndingIn(images, kBitmapSuffix)) {
            std::string name = bitmap.filename().string();
            fs::path source = sources / (name.substr(0, name.size() - kBitmapSuffix.size()) + ".svg");
            if (fs::exists(source)) continue;
            std::fprintf(stderr, "%s has no source %s: restore the source or remove the bitmap\n", bitmap.c_str(),
                         source.c_str());
            ++faults;
        }
        // A bundled SVG would be drawn by librsvg at run time, which the bundle's bitmaps spare the launch.
        for (const auto& stray : filesEndingIn(images, ".svg")) {
            std::fprintf(stderr, "%s belongs in %s\n", stray.c_str(), sources.c_str());
            ++faults;
        }
    } catch (const fs::filesystem_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return faults ? 1 : 0;
}
