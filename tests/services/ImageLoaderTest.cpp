/*
 * Exercises services::ImageLoader end to end against a local StubServer. Each test asks for
 * pictures by address, either through setImage onto a view or button or through loadImage, then
 * runs the main RunLoop with settle until the Completion built by record has fired. The fixture
 * serves two PNG addresses, gives the loader a one-megabyte memory budget and cancels all of its
 * work on tear-down, so no callback outlives the Result it writes to. The assertions cover the
 * memory cache, the hashed disk cache under the test data folder, shared and cancelled work, error
 * kinds, the body size limit, the download queue and least-recently-used eviction in memory and on
 * disk.
 */
#include "platform/base/RunLoop.h"
#include "platform/services/ImageLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "tests/support/RootWindow.h"
#include "tests/support/StubServer.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

namespace {

using services::ImageLoader;

// Encodes a solid width x height picture as PNG and returns the bytes in a std::string, the form
// StubServer replies take; the default colour is opaque.
std::string png(int width, int height, uint32_t argb = 0xFF3366CC) {
    auto bytes = ui::Image::solid({double(width), double(height)}, argb)->pngData();
    return std::string(bytes.begin(), bytes.end());
}

// A valid picture followed by zeros up to `size` bytes: decoders stop at its end.
std::string padded(std::string picture, size_t size) {
    // Callers always pass a size above the picture's length, so this only appends zeros; a smaller
    // size would cut the picture short.
    picture.resize(size, '\0');
    return picture;
}

// What one Completion reported: the last image and error it was given, and how often it ran, so a
// test can assert "exactly once" as well as "never".
struct Result {
    std::shared_ptr<ui::Image> image;
    services::HttpError error;
    int calls = 0;
};

class ImageLoaderTest : public ::testing::Test {
protected:
    // Every test starts with /a.png at 10 x 8 and /b.png at 30 x 20; tests register routes of
    // their own on top of these.
    void SetUp() override {
        server.on("GET", "/a.png", StubServer::Reply::text(png(10, 8), 200, "image/png"));
        server.on("GET", "/b.png", StubServer::Reply::text(png(30, 20), 200, "image/png"));
    }
    // Cancelling before the members are destroyed keeps pending work from calling a Completion
    // whose Result, a local of the finished test, no longer exists.
    void TearDown() override { loader.cancelAll(); }

    // The lambda captures out by reference, so the Result must outlive every callback the loader
    // can still make; settle, cancelAll and TearDown keep that true.
    ImageLoader::Completion record(Result& out) {
        return [&out](const std::shared_ptr<ui::Image>& image, const services::HttpError& error) {
            out.image = image;
            out.error = error;
            out.calls++;
        };
    }
    // Drives the main loop until the predicate holds, and fails if runUntil gives up first at its
    // limit of 30.
    void settle(const std::function<bool()>& until) {
        ASSERT_TRUE(base::RunLoop::main().runUntil(until, 30));
    }

    TestDataFolder data;
    StubServer server;
    // Memory budget in bytes; it holds every picture here, except in tests that build a loader of
    // their own with another budget.
    ImageLoader loader{1024 * 1024};
    // A 2 x 2 black picture; tests compare views against it by pointer to tell it apart from
    // anything loaded.
    std::shared_ptr<ui::Image> placeholder = ui::Image::solid({2, 2}, 0xFF000000);
};

// One address answered three ways: a download, then memory, then disk. requestCount stays at 1
// across all three.
TEST_F(ImageLoaderTest, ShowsThePlaceholderThenThePictureAndServesRepeatsFromTheCaches) {
    auto view = ui::ImageView::create();
    Result first;
    loader.setImage(view, server.url("a.png"), placeholder, record(first));
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_EQ(first.calls, 0);
    settle([&] { return first.calls > 0; });
    ASSERT_TRUE(first.image);
    EXPECT_FALSE(first.error);
    EXPECT_EQ(view->image(), first.image);
    EXPECT_EQ(first.image->pixelWidth(), 10);
    EXPECT_EQ(server.requestCount(), 1u);

    // Memory: at once, no request.
    auto other = ui::ImageView::create();
    Result second;
    loader.setImage(other, server.url("a.png"), placeholder, record(second));
    // The memory hit answers synchronously: the callback has already run before setImage returns.
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(other->image(), first.image);

    // Disk: after the memory is gone, still no request; read on the global queue, so later.
    loader.clearMemory();
    EXPECT_EQ(loader.memoryCacheSize(), 0u);
    EXPECT_TRUE(loader.diskImageExists(server.url("a.png")));
    Result third;
    loader.setImage(other, server.url("a.png"), placeholder, record(third));
    // A disk hit is read on another queue, so right after setImage the callback has not run and
    // the view still shows the placeholder.
    EXPECT_EQ(third.calls, 0);
    EXPECT_EQ(other->image(), placeholder);
    settle([&] { return third.calls > 0; });
    EXPECT_EQ(third.calls, 1);
    ASSERT_TRUE(third.image);
    EXPECT_EQ(other->image(), third.image);
    EXPECT_EQ(third.image->pixelWidth(), 10);
    EXPECT_EQ(server.requestCount(), 1u);
}

// After two downloads the cache folder holds exactly two files. Each is named by fileNameFor, and
// their sizes sum to diskCacheSize.
TEST_F(ImageLoaderTest, DiskCacheFilesAreHashedAndSizedAndCleared) {
    Result a, b;
    loader.loadImage(server.url("a.png"), record(a));
    loader.loadImage(server.url("b.png"), record(b));
    settle([&] { return a.calls && b.calls; });

    // The disk cache lives in Caches/images under the test's data folder.
    auto dir = data.path() / "Caches" / "images";
    EXPECT_EQ(loader.diskDirectory(), dir);
    std::uintmax_t total = 0;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        // Named by the address's hash alone: nothing of the address itself shows.
        EXPECT_TRUE(name == ImageLoader::fileNameFor(server.url("a.png")) ||
                    name == ImageLoader::fileNameFor(server.url("b.png")))
            << name;
        // Only lowercase hex digits appear in a name, so no part of the address leaks into the
        // file system.
        EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
        total += entry.file_size();
        files++;
    }
    EXPECT_EQ(files, 2);
    EXPECT_EQ(loader.diskCacheSize(), total);
    // Each file is larger than its picture, so a file stores more than the body; the disk-capacity
    // test below allows about 100 bytes of key line per file.
    EXPECT_GT(total, png(10, 8).size() + png(30, 20).size());
    auto fromDisk = loader.imageFromDiskCache(server.url("b.png"));
    ASSERT_TRUE(fromDisk);
    EXPECT_EQ(fromDisk->pixelWidth(), 30);
    // An address never fetched has no file, and reading it from the disk cache gives null rather
    // than an error.
    EXPECT_FALSE(loader.diskImageExists(server.url("c.png")));
    EXPECT_FALSE(loader.imageFromDiskCache(server.url("c.png")));

    loader.clearMemory();
    loader.clearDisk();
    EXPECT_EQ(loader.diskCacheSize(), 0u);
    EXPECT_FALSE(loader.diskImageExists(server.url("a.png")));
    Result again;
    loader.loadImage(server.url("a.png"), record(again));
    // With both caches cleared nothing can answer synchronously, and the settle that follows leads
    // to a second request for /a.png.
    EXPECT_EQ(again.calls, 0);
    settle([&] { return again.calls > 0; });
    EXPECT_EQ(server.requestsTo("/a.png").size(), 2u);
}

// A view asked first for the slow address and then for /b.png must end with /b.png. The superseded
// request never calls back and leaves nothing counted as active.
TEST_F(ImageLoaderTest, AReusedViewKeepsOnlyItsLatestAddress) {
    // The first address answers last.
    server.on("GET", "/slow.png", StubServer::Reply::text(png(50, 50), 200, "image/png").after(0.3));
    auto cell = ui::ImageView::create();
    Result old, latest;
    loader.setImage(cell, server.url("slow.png"), placeholder, record(old));
    loader.setImage(cell, server.url("b.png"), placeholder, record(latest));
    settle([&] { return latest.calls > 0; });
    ASSERT_TRUE(cell->image());
    EXPECT_EQ(cell->image()->pixelWidth(), 30);
    // Runs well past the slow reply's 0.3 delay, so a late answer for the old address would have
    // shown up by now.
    base::RunLoop::main().runFor(1);
    EXPECT_EQ(cell->image()->pixelWidth(), 30);
    EXPECT_EQ(old.calls, 0);
    EXPECT_EQ(loader.activeDownloads(), 0u);

    // A reused view that asks for a cached picture is not overwritten by its earlier request.
    Result slowAgain, cached;
    // The slow address is uncached, so the view drops back to the placeholder while it waits.
    loader.setImage(cell, server.url("slow.png"), placeholder, record(slowAgain));
    EXPECT_EQ(cell->image(), placeholder);
    loader.setImage(cell, server.url("b.png"), placeholder, record(cached));
    // /b.png is in memory from the first half of the test, so this answer is synchronous. The
    // earlier slow request must then not overwrite it when it finishes.
    EXPECT_EQ(cached.calls, 1);
    base::RunLoop::main().runFor(1);
    EXPECT_EQ(cell->image()->pixelWidth(), 30);
    EXPECT_EQ(slowAgain.calls, 0);
}

// Two views waiting on the same slow address produce one server request. Both end up holding the
// same decoded image object, by pointer.
TEST_F(ImageLoaderTest, TwoViewsAskingForOneAddressShareOneDownload) {
    server.on("GET", "/slow.png", StubServer::Reply::text(png(12, 12), 200, "image/png").after(0.2));
    auto one = ui::ImageView::create();
    auto two = ui::ImageView::create();
    Result r1, r2;
    loader.setImage(one, server.url("slow.png"), placeholder, record(r1));
    loader.setImage(two, server.url("slow.png"), placeholder, record(r2));
    settle([&] { return r1.calls && r2.calls; });
    EXPECT_EQ(server.requestsTo("/slow.png").size(), 1u);
    EXPECT_EQ(one->image(), two->image());
    EXPECT_EQ(one->image()->pixelWidth(), 12);
}

// Each bad answer ends in an error with no image. The view keeps its placeholder, and nothing is
// written to the disk cache.
TEST_F(ImageLoaderTest, BadAnswersGiveAnErrorAndKeepThePlaceholder) {
    struct Row {
        const char* name;
        StubServer::Reply reply;
    };
    // The first 40 bytes of a valid 40 x 40 PNG: a proper start that is cut off.
    std::string truncated = png(40, 40).substr(0, 40);
    const Row rows[] = {
        {"garbage", StubServer::Reply::text("this is not a picture", 200, "image/png")},
        {"truncated png", StubServer::Reply::text(truncated, 200, "image/png")},
        {"fake jpeg header", StubServer::Reply::text("\xFF\xD8\xFFxxxx", 200, "image/jpeg")},
        {"empty", StubServer::Reply::empty(200)},
        {"missing", StubServer::Reply::text("not found", 404)},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own path, so no cache entry or pending download from an earlier row
        // can answer a later one.
        std::string path = "/bad" + std::to_string(n++) + ".png";
        server.on("GET", path, row.reply);
        auto view = ui::ImageView::create();
        Result out;
        loader.setImage(view, server.url(path), placeholder, record(out));
        settle([&] { return out.calls > 0; });
        EXPECT_TRUE(out.error);
        EXPECT_FALSE(out.image);
        EXPECT_EQ(view->image(), placeholder);
        EXPECT_FALSE(loader.diskImageExists(server.url(path)));
    }
}

// None of these four strings is accepted as an address. The callback runs synchronously with
// BadURL, the placeholder stays, and the server sees no request at all.
TEST_F(ImageLoaderTest, AddressesThatAreNotWebAddressesFailAtOnce) {
    for (const std::string url : {"", "figure", "file:///etc/passwd", "ftp://127.0.0.1/a.png"}) {
        SCOPED_TRACE(url);
        auto view = ui::ImageView::create();
        Result out;
        loader.setImage(view, url, placeholder, record(out));
        EXPECT_EQ(out.calls, 1);
        EXPECT_EQ(out.error.kind, services::HttpErrorKind::BadURL);
        EXPECT_EQ(view->image(), placeholder);
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

// For a button, the placeholder and then the picture go to its normal-state image.
TEST_F(ImageLoaderTest, ButtonsGetThePictureAsTheirNormalImage) {
    auto button = ui::Button::create();
    Result out;
    loader.setImage(button, server.url("b.png"), placeholder, record(out));
    EXPECT_EQ(button->imageForState(ui::ControlState::normal), placeholder);
    settle([&] { return out.calls > 0; });
    ASSERT_TRUE(out.image);
    EXPECT_EQ(button->imageForState(ui::ControlState::normal), out.image);
}

// Cancelling drops both the view's download and the plain one from the active count at once.
// Neither callback runs even after the slow reply's delay has passed.
TEST_F(ImageLoaderTest, CancelledDownloadsNeverComplete) {
    server.on("GET", "/slow.png", StubServer::Reply::text(png(12, 12), 200, "image/png").after(0.2));
    auto view = ui::ImageView::create();
    Result viewResult, plainResult;
    loader.setImage(view, server.url("slow.png"), placeholder, record(viewResult));
    loader.loadImage(server.url("b.png"), record(plainResult));
    EXPECT_EQ(loader.activeDownloads(), 2u);
    loader.cancelAll();
    EXPECT_EQ(loader.activeDownloads(), 0u);
    base::RunLoop::main().runFor(1);
    EXPECT_EQ(viewResult.calls + plainResult.calls, 0);
    EXPECT_EQ(view->image(), placeholder);

    // A later request for the same address starts afresh.
    Result again;
    loader.setImage(view, server.url("slow.png"), placeholder, record(again));
    settle([&] { return again.calls > 0; });
    // Cancellation leaves no leftover state for the address: the next request downloads and
    // succeeds.
    EXPECT_TRUE(again.image);
}

// Releasing the view stops its callback, yet the plain request waiting on the same address still
// gets its picture. The shared download carries on for whoever remains.
TEST_F(ImageLoaderTest, AViewThatGoesAwayIsNotTouched) {
    server.on("GET", "/slow.png", StubServer::Reply::text(png(12, 12), 200, "image/png").after(0.2));
    auto view = ui::ImageView::create();
    Result gone, plain;
    loader.setImage(view, server.url("slow.png"), placeholder, record(gone));
    loader.loadImage(server.url("slow.png"), record(plain));
    view.reset();
    settle([&] { return plain.calls > 0; });
    EXPECT_EQ(gone.calls, 0);
    EXPECT_TRUE(plain.image);
}

// Budget 5000 fits two 2400-byte pictures. After m1, m2 and a memory read of m1, fetching m3
// evicts m2, the least recently used. That leaves 2 x 2400 = 4800 bytes, and m2 survives on disk.
TEST_F(ImageLoaderTest, MemoryKeepsTheMostRecentlyUsedWithinItsBytes) {
    // 30 x 20 x 4 = 2400 bytes each: room for two.
    ImageLoader small(5000);
    for (const char* name : {"/m1.png", "/m2.png", "/m3.png"}) {
        server.on("GET", name, StubServer::Reply::text(png(30, 20), 200, "image/png"));
    }
    // Each fetch settles before returning, so its local Result is never written after it goes out
    // of scope.
    auto fetch = [&](const char* name) {
        Result out;
        small.loadImage(server.url(name), record(out));
        settle([&] { return out.calls > 0; });
    };
    fetch("/m1.png");
    fetch("/m2.png");
    EXPECT_TRUE(small.imageFromMemoryCache(server.url("/m1.png")));  // m1 is now the most recent
    fetch("/m3.png");
    EXPECT_EQ(small.memoryCacheSize(), 4800u);
    EXPECT_TRUE(small.imageFromMemoryCache(server.url("/m1.png")));
    EXPECT_FALSE(small.imageFromMemoryCache(server.url("/m2.png")));
    EXPECT_TRUE(small.imageFromMemoryCache(server.url("/m3.png")));
    EXPECT_TRUE(small.diskImageExists(server.url("/m2.png")));
    // TearDown cancels only the fixture's loader, so this loader cancels its own work.
    small.cancelAll();
}

TEST_F(ImageLoaderTest, ADamagedCacheFileIsAMissAndIsReplaced) {
    Result first;
    loader.loadImage(server.url("a.png"), record(first));
    settle([&] { return first.calls > 0; });
    auto file = loader.diskDirectory() / ImageLoader::fileNameFor(server.url("a.png"));
    ASSERT_TRUE(std::filesystem::exists(file));
    { std::ofstream(file, std::ios::binary | std::ios::trunc) << "\"" << server.url("a.png") << "\"\nbroken"; }
    loader.clearMemory();
    // A file that cannot be decoded counts as a miss, not as an error.
    EXPECT_FALSE(loader.imageFromDiskCache(server.url("a.png")));
    Result again;
    loader.loadImage(server.url("a.png"), record(again));
    settle([&] { return again.calls > 0; });
    EXPECT_TRUE(again.image);
    EXPECT_EQ(server.requestsTo("/a.png").size(), 2u);
    // The fresh download rewrote the damaged file, so the disk cache answers again.
    EXPECT_TRUE(loader.imageFromDiskCache(server.url("a.png")));
}

// A disk read behaves like a download: a second view joins it, and a view that moves on never
// receives the stale answer. Nothing is fetched from the network that disk could give.
TEST_F(ImageLoaderTest, DiskReadsKeepTheGuaranteesOfDownloads) {
    Result warm;
    loader.loadImage(server.url("a.png"), record(warm));
    settle([&] { return warm.calls > 0; });
    loader.clearMemory();

    // While the disk read runs: a second view joins it, a reused view moves on to another
    // address, and nothing is downloaded again.
    auto reused = ui::ImageView::create();
    auto other = ui::ImageView::create();
    Result stale, joined, latest;
    loader.setImage(reused, server.url("a.png"), placeholder, record(stale));
    loader.setImage(other, server.url("a.png"), placeholder, record(joined));
    // One unit of active work: the disk read for /a.png that both views share.
    EXPECT_EQ(loader.activeDownloads(), 1u);
    // /b.png was never fetched in this test, so the reused view now waits on a real download while
    // the disk read for /a.png is still under way.
    loader.setImage(reused, server.url("b.png"), placeholder, record(latest));
    settle([&] { return joined.calls && latest.calls; });
    base::RunLoop::main().runFor(1);
    EXPECT_EQ(stale.calls, 0);
    ASSERT_TRUE(reused->image());
    EXPECT_EQ(reused->image()->pixelWidth(), 30);
    EXPECT_EQ(other->image()->pixelWidth(), 10);
    EXPECT_EQ(server.requestsTo("/a.png").size(), 1u);
    EXPECT_EQ(loader.activeDownloads(), 0u);
}

TEST_F(ImageLoaderTest, BackgroundWorkHoldsTheClockAndCancelledWorkNeverAnswers) {
    Result out;
    loader.loadImage(server.url("a.png"), record(out));
    // The disk read, the download and the decode each count as outside work in turn (or have
    // already posted their result), so a manual-clock run waits for the answer instead of
    // timing out ahead of it.
    auto& loop = base::RunLoop::main();
    // Right after loadImage, either outside work is registered with the loop or its result is
    // already queued, so the loop has something to wait for.
    EXPECT_TRUE(loop.externalWorkCount() > 0 || loop.hasPendingTasks());
    settle([&] { return out.calls > 0; });
    EXPECT_TRUE(loader.diskImageExists(server.url("a.png")));

    loader.clearMemory();
    Result cancelled;
    loader.loadImage(server.url("a.png"), record(cancelled));
    // Cancelling a pending disk read also zeroes the active count, and its callback never runs.
    loader.cancelAll();
    EXPECT_EQ(loader.activeDownloads(), 0u);
    base::RunLoop::main().runFor(1);
    EXPECT_EQ(cancelled.calls, 0);

    // A loader that goes away while its decode runs is not called back.
    Result orphan;
    {
        // Destroying the loader while its work is under way means its callback is never made.
        ImageLoader shortLived(1024 * 1024);
        shortLived.loadImage(server.url("b.png"), record(orphan));
    }
    base::RunLoop::main().runFor(1);
    EXPECT_EQ(orphan.calls, 0);
}

}  // namespace

// A 256 x 128 photo carries one half-size reduction of 128 x 64. Its byteCount is (32768 + 8192) x
// 4 = 163840, and the memory cache counts all of it. The pass from disk gives the same result, and
// the server sees one request.
TEST_F(ImageLoaderTest, APhotoComesWithItsReductionsFromTheNetworkAndTheDiskAndTheyCountInMemory) {
    server.on("GET", "/photo.png", StubServer::Reply::text(png(256, 128), 200, "image/png"));
    for (bool fromDisk : {false, true}) {
        loader.clearMemory();
        Result out;
        loader.loadImage(server.url("photo.png"), record(out));
        settle([&] { return out.calls > 0; });
        ASSERT_TRUE(out.image) << fromDisk;
        EXPECT_TRUE(out.image->hasReductions()) << fromDisk;
        EXPECT_EQ(loader.memoryCacheSize(), out.image->byteCount()) << fromDisk;
        EXPECT_EQ(out.image->byteCount(), size_t{256 * 128 + 128 * 64} * 4) << fromDisk;
    }
    EXPECT_EQ(server.requestCount(), 1u);
}

// A view's picture is decoded for the view's pixels; a larger place (the browser's zoom) gets a
// larger decode from the disk cache, also when it joins a smaller one under way, and a smaller
// place is then served from memory by the larger picture.
TEST_F(ImageLoaderTest, APictureIsDecodedForItsPlaceAndAgainForALargerOne) {
    // A budget of 64 MB, enough to keep a 1600 x 1200 decode in memory.
    ImageLoader roomy{64 * 1024 * 1024};
    std::string photo;
    {
        ui::Image big(1600, 1200, 1);
        // Every pixel is opaque, with a value that changes with its index.
        for (int i = 0; i < 1600 * 1200; ++i) big.pixels()[i] = 0xFF000000u | static_cast<uint32_t>(i % 251);
        auto bytes = big.jpegData(0.7);
        photo.assign(bytes.begin(), bytes.end());
    }
    server.on("GET", "/photo.jpg", StubServer::Reply::text(photo, 200, "image/jpeg"));

    // At scale 2, this view needs 100 x 80 pixels.
    auto thumb = ui::ImageView::create(ui::Rect(0, 0, 50, 40));  // 100 x 80 pixels at scale 2
    Result small;
    roomy.setImage(thumb, server.url("photo.jpg"), placeholder, record(small));
    settle([&] { return small.calls > 0; });
    ASSERT_TRUE(small.image);
    // The decode fits the height of 80 and keeps the 4:3 shape: 80 x 1600 / 1200 = 106.7, rounded
    // to 107 pixels wide. Yet size() still reports the photo's full width.
    EXPECT_EQ(small.image->pixelWidth(), 107);
    EXPECT_EQ(small.image->pixelHeight(), 80);
    EXPECT_NEAR(small.image->size().width, 1600, 1);

    Result zoomed;
    // With no view, loadImage asks for the full picture, so the 107-wide one in memory cannot
    // serve it. The 1600-wide decode comes from the disk cache with no new request.
    roomy.loadImage(server.url("photo.jpg"), record(zoomed));
    settle([&] { return zoomed.calls > 0; });
    ASSERT_TRUE(zoomed.image);
    EXPECT_EQ(zoomed.image->pixelWidth(), 1600);
    EXPECT_EQ(server.requestsTo("/photo.jpg").size(), 1u);

    Result again;
    roomy.setImage(ui::ImageView::create(ui::Rect(0, 0, 50, 40)), server.url("photo.jpg"), placeholder, record(again));
    // A small view is now served synchronously by the larger picture already in memory, and gets
    // the same object.
    EXPECT_EQ(again.calls, 1);
    EXPECT_EQ(again.image, zoomed.image);

    // From the disk: the read under way decodes for the thumbnail, then again for the zoom.
    roomy.clearMemory();
    Result joinedSmall, joinedLarge;
    auto otherThumb = ui::ImageView::create(ui::Rect(0, 0, 50, 40));
    // Both requests join one disk read, but each is decoded for its own size.
    roomy.setImage(otherThumb, server.url("photo.jpg"), placeholder, record(joinedSmall));
    roomy.loadImage(server.url("photo.jpg"), record(joinedLarge));
    settle([&] { return joinedSmall.calls > 0 && joinedLarge.calls > 0; });
    ASSERT_TRUE(joinedLarge.image);
    EXPECT_EQ(joinedSmall.image->pixelWidth(), 107);
    EXPECT_EQ(joinedLarge.image->pixelWidth(), 1600);
    EXPECT_EQ(server.requestsTo("/photo.jpg").size(), 1u);
    roomy.cancelAll();
}

// However the body comes, one larger than a picture may be fails without being kept whole: an
// announced length at once, a body without one as it passes the limit (both stall there, so only
// a refusal at that point ends them in time).
TEST_F(ImageLoaderTest, ABodyLargerThanAnyPictureFailsAndKeepsThePlaceholder) {
    // The largest body accepted for a picture; every row below goes one byte or more over it.
    const size_t limit = services::HttpOptions::pictureAnswerBytes;
    const std::string overLimit = padded(png(10, 8), limit + 1);
    // Far larger than the limit, so a row that stalls never finishes sending it.
    const std::string endless = padded(png(10, 8), limit + 1024 * 1024);
    using Reply = StubServer::Reply;
    struct Row {
        const char* name;
        Reply reply;
    };
    // The rows: an announced length over the limit; a chunked body one byte over; an announced
    // length that stalls after 1024 bytes, which can only fail on the length; and a chunked body
    // that stalls just past the limit, which must fail at that byte.
    const Row rows[] = {
        {"with its length", Reply::text(overLimit, 200, "image/png")},
        {"chunked", Reply::text(overLimit, 200, "image/png").inChunks()},
        {"a length over the limit, then nothing", Reply::text(endless, 200, "image/png").stallingAfter(1024)},
        {"chunked past the limit, then nothing", Reply::text(endless, 200, "image/png").inChunks().stallingAfter(limit + 1)},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string path = "/big" + std::to_string(n++) + ".png";
        server.on("GET", path, row.reply);
        auto view = ui::ImageView::create();
        Result out;
        loader.setImage(view, server.url(path), placeholder, record(out));
        settle([&] { return out.calls > 0; });
        EXPECT_EQ(out.error.kind, services::HttpErrorKind::TooLarge);
        EXPECT_FALSE(out.image);
        EXPECT_EQ(view->image(), placeholder);
        EXPECT_FALSE(loader.diskImageExists(server.url(path)));
    }

    // The limit itself is still a picture.
    server.on("GET", "/limit.png", Reply::text(padded(png(10, 8), limit), 200, "image/png").inChunks());
    Result atLimit;
    loader.loadImage(server.url("/limit.png"), record(atLimit));
    settle([&] { return atLimit.calls > 0; });
    ASSERT_TRUE(atLimit.image);
    EXPECT_EQ(atLimit.image->pixelWidth(), 10);
}

// A screen's pictures go out a few at a time and the others follow: a picture on screen before
// one whose view has left it, and the old address of a view reused meanwhile never at all.
TEST_F(ImageLoaderTest, AFewDownloadsGoOutAtOnceAndTheRestFollowThoseOnScreenFirst) {
    // Leaves no disk cache, so every ask goes to the network.
    loader.setDiskDirectory({});  // straight to the network
    auto window = std::make_shared<RootWindow>(ui::Rect(0, 0, 375, 667));
    // Registers a route the server holds without answering, creates a 20 x 20 view, optionally
    // places it in the window, and asks for the address.
    auto ask = [&](const std::string& path, Result& out, bool onScreen) {
        server.on("GET", path, StubServer::Reply::text(png(12, 12), 200, "image/png"));
        server.hold(path);
        auto view = ui::ImageView::create(ui::Rect(0, 0, 20, 20));
        if (onScreen) window->addSubview(view);
        loader.setImage(view, server.url(path), placeholder, record(out));
        return view;
    };
    // Waits for count requests to arrive, then allows 200 ms more so that any extra request would
    // be seen.
    auto sentOnly = [&](size_t count) {
        EXPECT_TRUE(server.waitForRequests(count, 10));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // room for any further request
        EXPECT_EQ(server.requestCount(), count);
    };

    const size_t n = ImageLoader::maxDownloads;
    std::vector<Result> busy(n);
    std::vector<std::shared_ptr<ui::ImageView>> busyViews;
    // maxDownloads on-screen views take every download slot.
    for (size_t i = 0; i < n; ++i) busyViews.push_back(ask("/busy" + std::to_string(i) + ".png", busy[i], true));
    Result away, shown, dropped, kept;
    // Asked before /shown.png, but its view leaves the window before any slot is free.
    auto scrolledAway = ask("/away.png", away, true);
    scrolledAway->removeFromSuperview();
    auto onScreen = ask("/shown.png", shown, true);
    // This view is off screen. It is re-pointed to /kept.png before its first address could go
    // out.
    auto reused = ask("/dropped.png", dropped, false);
    loader.setImage(reused, server.url("/kept.png"), placeholder, record(kept));
    // /kept.png is registered after the ask and without a hold, so it answers as soon as it is
    // sent.
    server.on("GET", "/kept.png", StubServer::Reply::text(png(12, 12), 200, "image/png"));
    sentOnly(n);

    // Frees one slot. It opens only once /busy0's callback has run, and the next request is the
    // on-screen /shown.png.
    server.release("/busy0.png");
    settle([&] { return busy[0].calls > 0; });
    sentOnly(n + 1);
    EXPECT_EQ(server.requests().back().path, "/shown.png");

    server.release();
    // Every answer handed out, each of the busy ones too: a download counts until its decode ends.
    settle([&] {
        return away.calls && shown.calls && kept.calls &&
               std::all_of(busy.begin(), busy.end(), [](const Result& r) { return r.calls > 0; });
    });
    EXPECT_EQ(onScreen->image(), shown.image);
    EXPECT_TRUE(scrolledAway->image() && scrolledAway->image() != placeholder);
    EXPECT_EQ(reused->image(), kept.image);
    EXPECT_EQ(dropped.calls, 0);
    EXPECT_TRUE(server.requestsTo("/dropped.png").empty());
    // n busy, plus /shown, /away and /kept: three more than n. /dropped never goes out, and the
    // off-screen /away still gets its picture in the end.
    EXPECT_EQ(server.requestCount(), n + 3);
    EXPECT_EQ(loader.activeDownloads(), 0u);
}

// The disk cache never holds more than its bytes: its first read and each store drop the least
// recently used files, by their times (a read renews one), so the order holds for the next launch too.
TEST_F(ImageLoaderTest, TheDiskCacheKeepsWithinItsBytesDroppingTheLeastRecentlyUsed) {
    // Four 10000-byte bodies and one of 40000, which is larger than the whole cache.
    for (const char* name : {"/d1.png", "/d2.png", "/d3.png", "/d4.png"})
        server.on("GET", name, StubServer::Reply::text(padded(png(10, 8), 10000), 200, "image/png"));
    server.on("GET", "/huge.png", StubServer::Reply::text(padded(png(10, 8), 40000), 200, "image/png"));
    // 30300 bytes in all, room for three of the 10000-byte files.
    const std::uint64_t capacity = 3 * 10100;  // three of them with their key lines
    loader.setDiskCapacity(capacity);
    auto fetch = [&](ImageLoader& from, const char* name) {
        Result out;
        from.loadImage(server.url(name), record(out));
        settle([&] { return out.calls > 0; });
        EXPECT_TRUE(out.image) << name;
        EXPECT_LE(from.diskCacheSize(), capacity) << name;
    };
    auto file = [&](const char* name) { return loader.diskDirectory() / ImageLoader::fileNameFor(server.url(name)); };

    fetch(loader, "/d1.png");
    fetch(loader, "/d2.png");
    fetch(loader, "/d3.png");
    // Back-dates the files so that d1 is the oldest and d3 the newest.
    auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(file("/d1.png"), hourAgo);
    std::filesystem::last_write_time(file("/d2.png"), hourAgo + std::chrono::minutes(1));
    std::filesystem::last_write_time(file("/d3.png"), hourAgo + std::chrono::minutes(2));
    loader.clearMemory();
    // Reading d1 from disk renews its time, which leaves d2 the oldest.
    fetch(loader, "/d1.png");  // from the disk: now the most recently used
    EXPECT_EQ(server.requestsTo("/d1.png").size(), 1u);

    // Another launch: the files' times alone say which goes.
    ImageLoader relaunched{1024 * 1024};
    relaunched.setDiskCapacity(capacity);
    fetch(relaunched, "/d4.png");
    EXPECT_TRUE(std::filesystem::exists(file("/d1.png")));
    EXPECT_FALSE(std::filesystem::exists(file("/d2.png")));
    EXPECT_TRUE(std::filesystem::exists(file("/d3.png")));
    EXPECT_TRUE(std::filesystem::exists(file("/d4.png")));

    // A picture larger than the whole cache is shown but not kept, and takes no room.
    fetch(relaunched, "/huge.png");
    EXPECT_FALSE(relaunched.diskImageExists(server.url("/huge.png")));
    EXPECT_TRUE(std::filesystem::exists(file("/d1.png")));
    EXPECT_TRUE(std::filesystem::exists(file("/d3.png")));
    relaunched.cancelAll();

    // A launch with a smaller cache trims the folder at its first read, before anything is stored.
    std::filesystem::last_write_time(file("/d3.png"), hourAgo + std::chrono::minutes(3));
    std::filesystem::last_write_time(file("/d1.png"), hourAgo + std::chrono::minutes(4));
    std::filesystem::last_write_time(file("/d4.png"), hourAgo + std::chrono::minutes(5));
    ImageLoader smaller{1024 * 1024};
    smaller.setDiskCapacity(2 * 10100);
    // At 20200 bytes, the first read drops d3 to fit two files. d4 is then served from disk, so
    // the server still has only its first request for it.
    fetch(smaller, "/d4.png");
    EXPECT_LE(smaller.diskCacheSize(), 2u * 10100);
    EXPECT_FALSE(std::filesystem::exists(file("/d3.png")));
    EXPECT_EQ(server.requestsTo("/d4.png").size(), 1u);
    smaller.cancelAll();
}
