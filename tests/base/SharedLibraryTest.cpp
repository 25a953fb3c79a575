/*
 * Tests a wrapper that opens a shared library, looks up functions in it and keeps an error text. A
 * failed open or lookup sets the target pointer to null and names the missing item in error().
 * modulePlaces lists the paths to try for a module: beside the executable first, then an optional
 * build path.
 */
#include "platform/base/SharedLibrary.h"

#include "platform/base/Bundle.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(SharedLibraryTest, ResolvesFunctionsAndNamesWhatIsMissing) {
    base::SharedLibrary libc("libc.so.6");
    decltype(&std::strlen) length = nullptr;
    libc.resolve("strlen", length);
    ASSERT_TRUE(libc.ok()) << libc.error();
    ASSERT_TRUE(length);
    EXPECT_EQ(length("abc"), 3u);

    // It starts non-null so the test proves that a failed lookup writes null rather than leaving
    // the old value.
    decltype(&std::strlen) missing = &std::strlen;
    libc.resolve("no_such_function_here", missing);
    EXPECT_EQ(missing, nullptr);
    EXPECT_FALSE(libc.ok());
    EXPECT_NE(libc.error().find("no_such_function_here"), std::string::npos);
}

TEST(SharedLibraryTest, AMissingFileIsAnErrorAndResolvesNothing) {
    base::SharedLibrary none("libmorvela-none.so.0");
    EXPECT_FALSE(none.ok());
    EXPECT_NE(none.error().find("libmorvela-none.so.0"), std::string::npos);
    decltype(&std::strlen) length = &std::strlen;
    none.resolve("strlen", length);
    EXPECT_EQ(length, nullptr);
}

// Beside the executable first, then where the build wrote it, each place once.
TEST(SharedLibraryTest, ModulePlacesPutTheExecutablesFolderFirst) {
    const auto beside = base::Bundle::executableDir() / "libmorvela-x.so";
    using Places = std::vector<std::filesystem::path>;
    EXPECT_EQ(base::SharedLibrary::modulePlaces("libmorvela-x.so", nullptr), Places{beside});
    EXPECT_EQ(base::SharedLibrary::modulePlaces("libmorvela-x.so", "/b/libmorvela-x.so"),
              (Places{beside, "/b/libmorvela-x.so"}));
    // A build path equal to the one beside the executable is not listed twice.
    EXPECT_EQ(base::SharedLibrary::modulePlaces("libmorvela-x.so", beside.c_str()), Places{beside});
}

}  // namespace
