/*
 * Tests QrDecoder on pictures drawn by DemoImages. It must return the text of every code in
 * reading order, the top row before a lower row, and nothing for blank pictures, non-pictures or
 * missing files. codes draws the given texts into a PNG and loads it as a ui::Image.
 */
#include "backend/DemoImages.h"
#include "platform/services/QrDecoder.h"
#include "platform/ui/Image.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

std::shared_ptr<ui::Image> codes(const std::vector<std::string>& texts) {
    auto png = DemoImages::qrCodesPng(texts, 4);
    return ui::Image::fromData(std::vector<uint8_t>(png.begin(), png.end()));
}

TEST(QrDecoderTest, ReadsEveryCodeInReadingOrder) {
    struct Case {
        std::vector<std::string> texts;
    };
    // Covers one ASCII code, three codes side by side with non-ASCII text, and one 300-character
    // text.
    for (const Case& c : {Case{{"ABC123"}}, Case{{"左", "middle", "右 right"}}, Case{{std::string(300, 'x')}}}) {
        SCOPED_TRACE(c.texts.front());
        auto image = codes(c.texts);
        ASSERT_TRUE(image);
        EXPECT_EQ(services::QrDecoder::decode(*image), c.texts);
    }
}

TEST(QrDecoderTest, CodesOnTwoRowsComeTopRowFirst) {
    // Two pictures stacked: the lower row's left code is read after the upper row's right one.
    auto top = codes({"TOP-L", "TOP-R"});
    auto bottom = codes({"LOW-L", "LOW-R"});
    ASSERT_TRUE(top && bottom);
    int w = std::max(top->pixelWidth(), bottom->pixelWidth());
    // The combined image is as wide as the wider source and as tall as both; it is filled with
    // opaque white so a narrower source leaves a white margin.
    ui::Image both(w, top->pixelHeight() + bottom->pixelHeight(), 1);
    std::fill(both.pixels(), both.pixels() + w * both.pixelHeight(), 0xFFFFFFFFu);
    // Copies each row using the source width but steps through the destination by w.
    auto blit = [&](const ui::Image& from, int y0) {
        for (int y = 0; y < from.pixelHeight(); ++y)
            std::copy(from.pixels() + y * from.pixelWidth(), from.pixels() + (y + 1) * from.pixelWidth(),
                      both.pixels() + (y0 + y) * w);
    };
    blit(*top, 0);
    blit(*bottom, top->pixelHeight());
    EXPECT_EQ(services::QrDecoder::decode(both), (std::vector<std::string>{"TOP-L", "TOP-R", "LOW-L", "LOW-R"}));
}

TEST(QrDecoderTest, NothingFromABlankPictureAFileThatIsNoPictureOrNoFile) {
    // An opaque white picture and a fully transparent one both give no codes.
    EXPECT_TRUE(services::QrDecoder::decode(*ui::Image::solid({100, 100}, 0xFFFFFFFF)).empty());
    EXPECT_TRUE(services::QrDecoder::decode(*ui::Image::solid({100, 100}, 0x00000000)).empty()) << "transparent";
    TestDataFolder data;
    auto dir = data.path();
    std::ofstream(dir / "not.png") << "not a picture";
    // A file that is not a picture and a file that does not exist both give an empty list.
    EXPECT_TRUE(services::QrDecoder::decodeFile(dir / "not.png").empty());
    EXPECT_TRUE(services::QrDecoder::decodeFile(dir / "missing.png").empty());
}

}  // namespace
