/*
 * Tests Painter drawing onto a Surface: where images land for each ContentMode, image scaling and
 * alpha, template tinting, rounded rects and clipping, alpha groups, transforms, text alignment,
 * wrapping and truncation, ellipses, lines and shadows, coloured runs, the PNG round trip and
 * drawing from image reductions. Each Painter lives in its own block or expression and is gone
 * before pixels are read. Results are read either by probing colours with Surface::colorAt or by
 * counting non-white pixels with inkIn. The fixture loads the main bundle's resources, needed by
 * Image::named, and starts each test on a white 200 by 120-point surface.
 */
#include "platform/ui/Painter.h"
#include "platform/ui/Surface.h"
#include "platform/ui/TextMeasure.h"

#include "platform/base/Bundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using ui::Color;
using ui::ContentMode;
using ui::Image;
using ui::Painter;
using ui::Rect;
using ui::Size;
using ui::Surface;

namespace {

// Thresholds leave room for antialiasing: white needs every channel above 0.98, red must also be
// nearly opaque.
bool isWhite(const Color& c) { return c.red > 0.98 && c.green > 0.98 && c.blue > 0.98; }
bool isRed(const Color& c) { return c.red > 0.9 && c.green < 0.1 && c.blue < 0.1 && c.alpha > 0.99; }

// Bounds start inverted, so with a count of 0 they stay meaningless and must not be read.
struct Ink {
    int count = 0;
    double minX = 1e9, maxX = -1, minY = 1e9, maxY = -1;  // in points
};

// The non-white pixels of a region of the surface, in points.
Ink inkIn(const Surface& s, const Rect& r) {
    // Walks the device pixels covering r, samples each at its centre converted back to points so
    // colorAt reads exactly that pixel, and widens the bounds by the pixel's edges; at scale 2
    // pixel 300 contributes x 150 to 150.5.
    Ink ink;
    for (int py = int(r.minY() * s.scale()); py < int(r.maxY() * s.scale()); ++py)
        for (int px = int(r.minX() * s.scale()); px < int(r.maxX() * s.scale()); ++px) {
            {
                Color c = s.colorAt({(px + 0.5) / s.scale(), (py + 0.5) / s.scale()});
                if (isWhite(c)) continue;
                ++ink.count;
                ink.minX = std::min(ink.minX, px / s.scale()), ink.maxX = std::max(ink.maxX, (px + 1) / s.scale());
                ink.minY = std::min(ink.minY, py / s.scale()), ink.maxY = std::max(ink.maxY, (py + 1) / s.scale());
            }
        }
    return ink;
}

class PainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::Bundle::main().loadFrom(MORVELA_RESOURCES_DIR);
        surface.clear(Color::whiteColor());
    }
    // No scale is given; the PNG test expects 400 by 240 pixels, so it is 2.
    Surface surface{Size{200, 120}};
};

}  // namespace

TEST(PainterImageFrame, PlacesTheImageByContentMode) {
    Rect b(10, 20, 100, 100);
    Size wide{200, 100};
    struct Case {
        ContentMode mode;
        Rect frame;
    } cases[] = {
        {ContentMode::scaleToFill, b},
        {ContentMode::scaleAspectFit, Rect(10, 45, 100, 50)},
        {ContentMode::scaleAspectFill, Rect(-40, 20, 200, 100)},
        {ContentMode::center, Rect(-40, 20, 200, 100)},
        {ContentMode::top, Rect(-40, 20, 200, 100)},
        {ContentMode::bottomRight, Rect(-90, 20, 200, 100)},
        {ContentMode::left, Rect(10, 20, 200, 100)},
    };
    for (const auto& c : cases) EXPECT_EQ(Painter::imageFrame(wide, b, c.mode), c.frame) << int(c.mode);
    // A 20 by 10 image centred in b sits at x = 10 + 80 / 2 = 50, y = 20 + 90 / 2 = 65.
    EXPECT_EQ(Painter::imageFrame({20, 10}, b, ContentMode::center), Rect(50, 65, 20, 10));
    // An image with no size yields an empty frame rather than a scaled one.
    EXPECT_TRUE(Painter::imageFrame({0, 0}, b, ContentMode::scaleAspectFit).isEmpty());
}

TEST_F(PainterTest, ContentModesDrawWhereTheyShould) {
    auto wideRed = Image::solid({40, 20}, 0xFFFF0000);
    struct Case {
        ContentMode mode;
        ui::Point red[2];
        ui::Point white[2];
    } cases[] = {
        // Bounds (20, 20, 80, 80); the image is twice as wide as high.
        {ContentMode::scaleToFill, {{21, 21}, {99, 99}}, {{19, 50}, {101, 50}}},
        {ContentMode::scaleAspectFit, {{21, 41}, {99, 79}}, {{60, 39}, {60, 81}}},
        {ContentMode::scaleAspectFill, {{1, 21}, {139, 99}}, {{60, 19}, {60, 101}}},
        {ContentMode::center, {{41, 51}, {79, 69}}, {{39, 60}, {60, 49}}},
    };
    for (const auto& c : cases) {
        surface.clear(Color::whiteColor());
        {
            Painter p(surface);
            p.drawImage(*wideRed, Rect(20, 20, 80, 80), c.mode);
        }
        for (auto pt : c.red) EXPECT_TRUE(isRed(surface.colorAt(pt))) << int(c.mode) << " " << pt.x << "," << pt.y;
        for (auto pt : c.white) EXPECT_TRUE(isWhite(surface.colorAt(pt))) << int(c.mode) << " " << pt.x << "," << pt.y;
    }
}

TEST_F(PainterTest, ImagesAreScaledNotTiledAndHonourAlpha) {
    auto quarters = std::make_shared<Image>(2, 2, 1);
    // Pixels are stored row by row, so red is top-left and bottom-right, blue top-right and
    // bottom-left.
    quarters->pixels()[0] = 0xFFFF0000, quarters->pixels()[1] = 0xFF0000FF;
    quarters->pixels()[2] = 0xFF0000FF, quarters->pixels()[3] = 0xFFFF0000;
    {
        Painter p(surface);
        p.drawImage(*quarters, Rect(0, 0, 100, 100), ContentMode::scaleToFill);
        p.drawImage(*Image::solid({1, 1}, 0xFF000000), Rect(120, 0, 50, 50), ContentMode::scaleToFill, 0.5);
    }
    // Scaled, each source pixel covers a 50 by 50 quadrant, so only the top-right probe is blue.
    EXPECT_TRUE(isRed(surface.colorAt({10, 10})));
    EXPECT_TRUE(isRed(surface.colorAt({90, 90})));
    Color topRight = surface.colorAt({90, 10});
    EXPECT_GT(topRight.blue, 0.9);
    EXPECT_LT(topRight.red, 0.1);
    Color half = surface.colorAt({140, 20});
    // Opaque black at opacity 0.5 over white leaves red at 0.5.
    EXPECT_NEAR(half.red, 0.5, 0.02);
}

TEST_F(PainterTest, TemplateImagesTakeTheTint) {
    auto dot = Image::named("Produce");
    ASSERT_TRUE(dot);
    {
        Painter p(surface);
        // The image's opaque pixels take the red tint; the test expects its centre opaque and its
        // corner transparent.
        p.drawTemplateImage(*dot, Rect(0, 0, 28, 28), ContentMode::scaleToFill, Color::redColor());
    }
    EXPECT_TRUE(isRed(surface.colorAt({14, 14})));
    EXPECT_TRUE(isWhite(surface.colorAt({1, 1})));
}

TEST_F(PainterTest, RoundedRectsFillStrokeAndClip) {
    {
        Painter p(surface);
        p.fillRoundedRect(Rect(10, 10, 60, 60), 30, Color::redColor());          // a circle
        p.strokeRoundedRect(Rect(100, 10, 60, 60), 0, 4, Color::blueColor());    // border inside
        p.save();
        p.clipRoundedRect(Rect(100, 80, 40, 40), 20);
        p.fillRect(Rect(0, 0, 200, 120), Color::greenColor());
        p.restore();
    }
    EXPECT_TRUE(isRed(surface.colorAt({40, 40})));
    // (12, 12) is about 39.6 points from the circle's centre (40, 40), outside its radius of 30.
    EXPECT_TRUE(isWhite(surface.colorAt({12, 12})));  // rounded-off corner
    // A 4-point border drawn inside covers x 100 to 104, so x 101 is blue, 99 is outside and the
    // middle stays white.
    EXPECT_GT(surface.colorAt({101, 40}).blue, 0.9);
    EXPECT_TRUE(isWhite(surface.colorAt({99, 40})));
    EXPECT_TRUE(isWhite(surface.colorAt({130, 40})));
    EXPECT_GT(surface.colorAt({120, 100}).green, 0.9);
    // (101, 81) is about 26.9 points from the clip circle's centre (120, 100), beyond its radius
    // of 20.
    EXPECT_TRUE(isWhite(surface.colorAt({101, 81})));  // clipped corner
    EXPECT_TRUE(isWhite(surface.colorAt({150, 100})));
}

TEST_F(PainterTest, AlphaGroupsCompositeOnce) {
    {
        Painter p(surface);
        p.beginAlphaGroup();
        p.fillRect(Rect(0, 0, 60, 60), Color::redColor());
        p.fillRect(Rect(30, 0, 60, 60), Color::redColor());  // overlap must not be darker
        // The group is flattened first and composited once at 0.5, so the overlap matches a single
        // fill; fading each fill would leave green at 0.5 × 0.5 = 0.25 there.
        p.endAlphaGroup(0.5);
    }
    Color single = surface.colorAt({10, 10}), overlap = surface.colorAt({45, 10});
    EXPECT_NEAR(single.green, 0.5, 0.02);
    EXPECT_NEAR(overlap.green, single.green, 0.01);
}

TEST_F(PainterTest, TransformsMoveTheDrawing) {
    {
        Painter p(surface);
        p.translate(100, 50);
        p.concat(ui::AffineTransform::scale(2, 2));
        p.concat({0, 0, 0, 0, 0, 0});  // degenerate: ignored
        // Translated then doubled, the 10-point square covers x 100 to 120 and y 50 to 70.
        p.fillRect(Rect(0, 0, 10, 10), Color::redColor());
    }
    EXPECT_TRUE(isRed(surface.colorAt({101, 51})));
    EXPECT_TRUE(isRed(surface.colorAt({119, 69})));
    EXPECT_TRUE(isWhite(surface.colorAt({121, 60})));
    EXPECT_TRUE(isWhite(surface.colorAt({5, 5})));
}

TEST_F(PainterTest, TextIsDrawnInsideItsRectAlignedAndCentredVertically) {
    // The fields are font, colour, alignment and number of lines.
    Painter::TextStyle style{ui::Font::systemFont(14), Color::black(), ui::TextAlignment::right, 1};
    {
        Painter p(surface);
        p.drawText("订单 88", Rect(0, 0, 200, 60), style);
        style.alignment = ui::TextAlignment::center;
        p.drawText("订单", Rect(0, 60, 200, 60), style);
    }
    Ink right = inkIn(surface, Rect(0, 0, 200, 60));
    ASSERT_GT(right.count, 20);
    // Right aligned, the ink starts past x 140 and ends within the rect, centred on y 30, the
    // middle of the 60-point rect.
    EXPECT_GT(right.minX, 140);
    EXPECT_LE(right.maxX, 200);
    EXPECT_NEAR((right.minY + right.maxY) / 2, 30, 3);
    Ink centred = inkIn(surface, Rect(0, 60, 200, 60));
    ASSERT_GT(centred.count, 20);
    EXPECT_NEAR((centred.minX + centred.maxX) / 2, 100, 2);
    // The second rect starts at y 60, so its vertical middle is 90.
    EXPECT_NEAR((centred.minY + centred.maxY) / 2, 90, 3);
}

TEST_F(PainterTest, BoldTextIsHeavier) {
    Painter::TextStyle regular{ui::Font::systemFont(16), Color::black(), ui::TextAlignment::left, 1};
    Painter::TextStyle bold{ui::Font::boldSystemFont(16), Color::black(), ui::TextAlignment::left, 1};
    {
        Painter p(surface);
        p.drawText("Order 88 订单", Rect(0, 0, 200, 60), regular);
        p.drawText("Order 88 订单", Rect(0, 60, 200, 60), bold);
    }
    // Bold must have at least 11/10 of the regular ink count.
    EXPECT_GT(inkIn(surface, Rect(0, 60, 200, 60)).count, inkIn(surface, Rect(0, 0, 200, 60)).count * 11 / 10);
}

TEST_F(PainterTest, LongTextIsTruncatedOrWrappedByNumberOfLines) {
    const std::string longText = "这是一段很长很长的订单名称，放不下一行";
    Painter::TextStyle oneLine{ui::Font::systemFont(14), Color::black(), ui::TextAlignment::left, 1};
    Painter::TextStyle unlimited = oneLine;
    // A line count of 0 puts no limit on lines.
    unlimited.numberOfLines = 0;
    {
        Painter p(surface);
        p.drawText(longText, Rect(0, 0, 100, 40), oneLine);
        p.drawText(longText, Rect(100, 0, 100, 120), unlimited);
    }
    // The region spans the whole left column, so any ink below the first line would widen the
    // span.
    Ink single = inkIn(surface, Rect(0, 0, 100, 120));
    EXPECT_LE(single.maxX, 100);
    EXPECT_LT(single.maxY - single.minY, 20);  // one line
    Ink wrapped = inkIn(surface, Rect(100, 0, 100, 120));
    // A span beyond 40 points at 14-point type means three lines or more.
    EXPECT_GT(wrapped.maxY - wrapped.minY, 40);  // three lines or more
    EXPECT_LE(wrapped.maxX, 200);
}

TEST_F(PainterTest, ClippedAndWrappedTextStaysInsideItsLines) {
    const std::string longText = "这是一段很长很长的订单名称，放不下一行";
    Painter::TextStyle clipped{ui::Font::systemFont(14), Color::black(), ui::TextAlignment::center, 1,
                               ui::LineBreakMode::clip};
    Painter::TextStyle twoLines{ui::Font::systemFont(14), Color::black(), ui::TextAlignment::left, 2,
                                ui::LineBreakMode::wordWrap};
    {
        Painter p(surface);
        p.drawText(longText, Rect(20, 0, 60, 40), clipped);
        p.drawText(longText, Rect(100, 0, 60, 120), twoLines);
    }
    Ink one = inkIn(surface, Rect(0, 0, 100, 120));
    ASSERT_GT(one.count, 20);
    // Clipped text stays within its 60-point rect from x 20 to 80 even though it is longer.
    EXPECT_GE(one.minX, 20);
    EXPECT_LE(one.maxX, 80);
    EXPECT_LT(one.maxY - one.minY, 20);
    Ink two = inkIn(surface, Rect(100, 0, 100, 120));
    EXPECT_GT(two.maxY - two.minY, 20);
    // A span between 20 and 40 points means two lines, and their middle sits at 60, the centre of
    // the 120-point rect.
    EXPECT_LT(two.maxY - two.minY, 40);
    EXPECT_NEAR((two.minY + two.maxY) / 2, 60, 3);
}

TEST_F(PainterTest, EllipsesLinesAndShadows) {
    {
        Painter p(surface);
        p.fillEllipse(Rect(0, 0, 40, 20), Color::redColor());
        p.strokePolyline({{60, 10}, {90, 10}, {90, 40}}, 4, Color::blueColor());
        p.drawShadow(Rect(130, 30, 40, 40), 0, Color::black().withAlpha(0.5), {0, 5}, 6);
    }
    EXPECT_TRUE(isRed(surface.colorAt({20, 10})));
    EXPECT_TRUE(isWhite(surface.colorAt({2, 2})));
    EXPECT_GT(surface.colorAt({75, 10}).blue, 0.9);
    // (75, 10) lies on the first segment and (90, 30) on the second; (75, 30) is inside the bend.
    EXPECT_GT(surface.colorAt({90, 30}).blue, 0.9);
    EXPECT_TRUE(isWhite(surface.colorAt({75, 30})));
    // The shadow's box moves down 5 to y 35 to 75, so y 55 is inside, y 77 is just past the edge
    // within the blur, and y 100 is beyond it.
    Color inside = surface.colorAt({150, 55}), edge = surface.colorAt({150, 77}), far = surface.colorAt({150, 100});
    EXPECT_NEAR(inside.red, 0.5, 0.05);
    EXPECT_GT(edge.red, inside.red);  // fades out past the edge
    EXPECT_LT(edge.red, 0.99);
    EXPECT_TRUE(isWhite(far));
}

TEST_F(PainterTest, AttributedRunsDrawInTheirColour) {
    ui::AttributedString text("合计: ¥340");
    text.addColor(Color::redColor(), 3, 5);
    text.addFont(ui::Font::systemFont(20), 3, 5);
    Painter::TextStyle style{ui::Font::systemFont(14), Color::black(), ui::TextAlignment::left, 1};
    {
        Painter p(surface);
        p.drawAttributedText(text, Rect(0, 0, 200, 60), style);
    }
    // Left-aligned text starts at x 0, so the width of the first three characters in the base font
    // marks where the red run begins.
    double split = ui::TextMeasure::sizeOneLine("合计:", ui::Font::systemFont(14)).width;
    int redLeft = 0, redRight = 0, blackLeft = 0;
    // 400 by 120 device pixels at scale 2 cover the 200 by 60-point text rect; dividing by 2.0
    // gives points.
    for (int px = 0; px < 400; ++px)
        for (int py = 0; py < 120; ++py) {
            Color c = surface.colorAt({px / 2.0, py / 2.0});
            bool reddish = c.red > 0.8 && c.green < 0.3 && c.blue < 0.3;
            bool dark = c.red < 0.3 && c.green < 0.3 && c.blue < 0.3;
            if (px / 2.0 < split) redLeft += reddish, blackLeft += dark;
            else redRight += reddish;
        }
    EXPECT_EQ(redLeft, 0);
    EXPECT_GT(blackLeft, 10);
    EXPECT_GT(redRight, 20);
}

TEST_F(PainterTest, SurfaceWritesAPngThatReadsBack) {
    {
        Painter p(surface);
        p.fillRect(Rect(0, 0, 100, 120), Color::blueColor());
    }
    // The process id keeps concurrent runs from writing the same temporary file.
    auto path = (std::filesystem::temp_directory_path() / ("ui_surface_" + std::to_string(::getpid()) + ".png")).string();
    ASSERT_TRUE(surface.writePNG(path));
    auto image = Image::fromFile(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 400);
    EXPECT_EQ(image->pixelHeight(), 240);
    // The first pixel is the blue top-left; index 399 is the last pixel of the first row, right of
    // the blue fill.
    EXPECT_EQ(image->pixels()[0], 0xFF0000FFu);
    EXPECT_EQ(image->pixels()[399], 0xFFFFFFFFu);
    EXPECT_EQ(surface.pixelAt(0, 0), 0xFF0000FFu);
    // A pixel outside the surface reads as 0.
    EXPECT_EQ(surface.pixelAt(-1, 0), 0u);
    EXPECT_EQ(surface.snapshot()->size(), (Size{200, 120}));
    // A surface with no size cannot be written.
    EXPECT_FALSE(Surface(Size{0, 0}).writePNG(path));
}

TEST_F(PainterTest, APhotoWithReductionsDrawsFromTheOneNearTheDevicePixels) {
    // One-pixel stripes: every stripe survives only when drawn from the full picture at its own
    // size; drawn small they blend to grey.
    auto stripes = [] {
        auto image = std::make_shared<Image>(800, 400, 1);
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 800; ++x) image->pixels()[y * 800 + x] = x % 2 ? 0xFF000000u : 0xFFFFFFFFu;
        return image;
    };
    auto plain = stripes();
    auto reduced = stripes();
    reduced->makeReductions();

    // 200 points under a doubling transform on a scale-2 surface: 800 device pixels.
    Surface large(Size{400, 110}, 2);
    {
        Painter p(large);
        p.scale(2, 2);
        p.drawImage(*reduced, Rect(0, 0, 200, 100), ContentMode::scaleToFill);
    }
    // Pixel parity matches column parity, odd black and even white.
    for (int px = 100; px < 106; ++px) EXPECT_EQ(large.pixelAt(px, 20), px % 2 ? 0xFF000000u : 0xFFFFFFFFu) << px;

    // 25 points wide: 50 device pixels, from a reduction or not the same grey.
    Surface fromPixels(Size{30, 15}, 2), fromReduction(Size{30, 15}, 2);
    Painter(fromPixels).drawImage(*plain, Rect(0, 0, 25, 12.5), ContentMode::scaleToFill);
    Painter(fromReduction).drawImage(*reduced, Rect(0, 0, 25, 12.5), ContentMode::scaleToFill);
    for (double x : {2.0, 12.0, 22.0}) {
        Color a = fromPixels.colorAt({x, 6}), b = fromReduction.colorAt({x, 6});
        EXPECT_NEAR(a.red, 0.5, 0.08) << x;
        EXPECT_NEAR(b.red, a.red, 0.03) << x;
    }
}
