#pragma once
#include "platform/ui/Geometry.h"

#include <gtest/gtest.h>

#include <string>

namespace ui {
class Image;
class View;
}  // namespace ui

// A picture of the screen held against its committed reference, tests/snapshots/<name>.png.
//
// Pictures are kept at one pixel a point: the screen is drawn at scale 2 and each 2 x 2 block
// averaged, which keeps the files small and evens out anti-aliasing. They match as
// ui::ImageComparison says (the tolerance the bundle's bitmaps are checked with too).
//
// A mismatch (or a missing reference) fails with the count and writes, under
// <build>/snapshot-failures/, <name>.png (what the screen shows, at one pixel a point) and
// <name>-diff.png (the reference faded, the differing pixels in red).
//
// With MORVELA_UPDATE_SNAPSHOTS set (`scripts/snapshots --update`) a picture that does not
// match becomes the reference instead; one that matches keeps its file, so noise within the
// tolerance never rewrites a reference. MORVELA_SNAPSHOT_LOG, when set, names a file that
// gets each picture's name (the script removes references no test produced).
class ReferencePicture {
public:
    // The whole screen as the automation's snapshot draws it.
    static ::testing::AssertionResult matches(ui::View& root, const std::string& name);
    static ::testing::AssertionResult matches(const ui::Image& screen, const std::string& name);

    // "<name>-<width>x<height>", the convention for one screen at one phone size.
    static std::string sized(const std::string& name, ui::Size size);
};
