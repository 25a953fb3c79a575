#include "backend/DemoBanner.h"
#include "backend/SpreadStore.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

std::shared_ptr<ui::Image> decode(const std::string& jpeg) {
    return ui::Image::fromData(std::vector<uint8_t>(jpeg.begin(), jpeg.end()));
}

// Near-white pixels in a part of the picture (fractions of its width and height).
int whitePixels(const ui::Image& image, double x0, double x1, double y0, double y1) {
    int count = 0, w = image.pixelWidth(), h = image.pixelHeight();
    for (int y = int(y0 * h); y < int(y1 * h); ++y)
        for (int x = int(x0 * w); x < int(x1 * w); ++x) {
            uint32_t p = image.pixels()[y * w + x];
            if (((p >> 16) & 0xFF) > 235 && ((p >> 8) & 0xFF) > 235 && (p & 0xFF) > 235) ++count;
        }
    return count;
}

// A shop's banners say what they offer and tell apart at a glance: each carries its title in
// white over its gradient, and each has artwork of its own kind.
TEST(DemoBannerTest, EachBannerShowsItsTitleAndArtworkOfItsOwn) {
    for (const auto& banner : SpreadStore::banners()) {
        SCOPED_TRACE(banner.title);
        auto image = decode(DemoBanner::jpeg(banner.width, banner.height, banner.hue, banner.art, banner.title,
                                             banner.content));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), banner.width);
        EXPECT_EQ(image->pixelHeight(), banner.height);
        EXPECT_GT(whitePixels(*image, 0.05, 0.6, 0.15, 0.42), banner.width * banner.height / 200) << "the title";
        auto untitled = decode(DemoBanner::jpeg(banner.width, banner.height, banner.hue, banner.art, "", ""));
        EXPECT_EQ(whitePixels(*untitled, 0.05, 0.6, 0.15, 0.42), 0);
    }
    // The same hue and size with another artwork differs where the artwork goes.
    auto a = decode(DemoBanner::jpeg(600, 200, 8, DemoBanner::Art::bubbles, "", ""));
    auto b = decode(DemoBanner::jpeg(600, 200, 8, DemoBanner::Art::stripes, "", ""));
    ASSERT_TRUE(a && b);
    int differ = 0;
    for (int i = 0; i < 600 * 200; ++i)
        if (std::abs(int(a->pixels()[i] & 0xFF) - int(b->pixels()[i] & 0xFF)) > 12) ++differ;
    EXPECT_GT(differ, 600 * 200 / 20);
    EXPECT_THROW(DemoBanner::jpeg(0, 10, 0, DemoBanner::Art::bubbles, "", ""), std::invalid_argument);
}

}  // namespace
