/*
 * Checks that QrLibrary::open loads the first shared library in a candidate list that exports the
 * reader entry point, and that the loaded reader refuses pictures it cannot use. The first test
 * walks several candidate lists and checks which pieces the error text carries when nothing opens.
 * The second opens the library the build places under the sim folder and calls read directly, with
 * a callback that counts decoded results.
 */
#include "platform/services/QrLibrary.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const std::filesystem::path kBuilt = std::filesystem::path(MORVELA_BINARY_DIR) / "sim" / services::QrLibrary::fileName;

TEST(QrLibraryTest, OpensTheFirstCandidateThatHasTheReaderAndSaysWhyNoneDid) {
    struct Case {
        const char* name;
        std::vector<std::filesystem::path> candidates;
        bool opens;
        std::vector<std::string> inError;
    };
    const std::filesystem::path missing = "/nonexistent/libmorvela-qr.so";
    // libc.so.6 loads but lacks morvela_qr_read, so open moves on to the next candidate and the
    // error lists each failure. With no candidates at all, the error still names the library file.
    for (const Case& c : {
             Case{"missing, then built", {missing, kBuilt}, true, {}},
             Case{"missing", {missing}, false, {missing.string()}},
             Case{"a library without the reader", {"libc.so.6", missing}, false, {"morvela_qr_read", missing.string()}},
             Case{"nowhere to look", {}, false, {"libmorvela-qr.so"}},
         }) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto qr = services::QrLibrary::open(c.candidates, error);
        EXPECT_EQ(qr != nullptr, c.opens);
        if (qr) {
            EXPECT_TRUE(qr->read);
        }
        for (const auto& part : c.inError) EXPECT_NE(error.find(part), std::string::npos) << error;
    }
}

TEST(QrLibraryTest, ReaderRefusesUnusablePicturesAndReadsABlankOneAsEmpty) {
    std::string error;
    auto qr = services::QrLibrary::open({kBuilt}, error);
    ASSERT_TRUE(qr) << error;
    std::vector<unsigned char> white(64 * 64, 255);
    int calls = 0;
    auto count = [](void* context, const char*, unsigned long, const int*) { ++*static_cast<int*>(context); };
    // A blank 64x64 white picture reads as zero codes with status 0. Each refusal below returns -1
    // without a callback, so calls is still 0 at the end.
    EXPECT_EQ(qr->read(white.data(), 64, 64, count, &calls), 0);
    EXPECT_EQ(qr->read(white.data(), 0, 64, count, &calls), -1);
    // 65536 x 65536 is 2^32 pixels, which does not fit a 32-bit int, and the test expects a -1
    // here rather than a read.
    EXPECT_EQ(qr->read(white.data(), 1 << 16, 1 << 16, count, &calls), -1) << "width x height overflows";
    EXPECT_EQ(qr->read(nullptr, 64, 64, count, &calls), -1);
    EXPECT_EQ(qr->read(white.data(), 64, 64, nullptr, nullptr), -1);
    EXPECT_EQ(calls, 0);
}

}  // namespace
