/*
 * Measures how much main-thread processor time the image loader spends on one picture of about 1
 * MB of JPEG, either read back from its disk cache or downloaded afresh. Setup makes a temporary
 * folder, a local server that answers every GET with the same picture, and a loader that stores
 * into that folder. Each benchmark times Setup::load with manual time, so the reported figure is
 * that thread's CPU seconds rather than wall time. The disk benchmark downloads once and then only
 * clears memory before each load; the download benchmark asks for a new path each time and clears
 * both caches afterwards.
 */
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/services/ImageLoader.h"
#include "platform/ui/Image.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

namespace {

// About 1 MB of JPEG: a noisy 1600 x 1200 picture at quality 0.9.
std::string makeJpeg() {
    auto image = std::make_shared<ui::Image>(1600, 1200, 1.0);
    // A fixed seed gives the same noise, and so the same bytes and size, on every run.
    std::mt19937 random(7);
    uint32_t* pixels = image->pixels();
    for (int y = 0; y < image->pixelHeight(); ++y) {
        for (int x = 0; x < image->pixelWidth(); ++x) {
            // noise is 0 to 63; red is a left-to-right ramp plus noise kept to a byte (x = 800
            // gives 127 plus up to 63), green a top-to-bottom ramp, blue three times the noise (at
            // most 189).
            uint32_t noise = random() & 0x3F;
            uint32_t r = (x * 255 / image->pixelWidth() + noise) & 0xFF, g = (y * 255 / image->pixelHeight()) & 0xFF;
            pixels[y * image->pixelWidth() + x] = 0xFF000000u | (r << 16) | (g << 8) | (noise * 3);
        }
    }
    auto bytes = image->jpegData(0.9);
    return std::string(bytes.begin(), bytes.end());
}

// Counts only the calling thread's processor time, so the loader's network and disk threads and
// any waiting do not add to it.
double mainThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A loader with its own disk folder and a local server that answers every path with the picture.
struct Setup {
    std::filesystem::path folder;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Declared before the server starts in the constructor body, so the handler always reads a
    // filled picture.
    std::string jpeg = makeJpeg();
    services::ImageLoader loader{256 * 1024 * 1024};

    Setup() {
        base::Log::setConsole(false);
        base::DispatchQueue::markMainThread();
        base::Clock::shared().useReal();
        // mkdtemp replaces the trailing XXXXXX in place, which is why the string's own writable
        // buffer is passed; a failure aborts the run.
        std::string pattern = (std::filesystem::temp_directory_path() / "morvela-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        loader.setDiskDirectory(folder / "images");
        // The pattern matches any path, so each distinct address the download benchmark makes
        // still gets the picture.
        server.Get(".*", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(jpeg, "image/jpeg");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The loader's requests are cancelled before the server stops; the error_code form keeps a
    // failed folder removal from throwing in a destructor.
    ~Setup() {
        loader.cancelAll();
        server.stop();
        thread.join();
        base::RunLoop::main().reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // Main-thread CPU seconds from asking for the picture to having it on the main thread.
    double load(const std::string& address, benchmark::State& state) {
        bool done = false;
        double start = mainThreadCpuSeconds();
        loader.loadImage(address, [&](const std::shared_ptr<ui::Image>& image, const services::HttpError&) {
            done = true;
            if (!image) state.SkipWithError("the picture did not load");
        });
        base::RunLoop::main().runUntil([&] { return done; }, 30);
        // Work the loader left behind (the disk store) still belongs to this picture.
        base::RunLoop::main().runUntil([] { return base::RunLoop::main().externalWorkCount() == 0; }, 30);
        // Runs what is still queued for the main thread, so its cost is charged to this picture
        // rather than the next.
        base::RunLoop::main().runPending();
        return mainThreadCpuSeconds() - start;
    }
};

// A picture in the disk cache, not in memory: read and decode.
void BM_ImageLoaderMainThreadPerJpegFromDisk(benchmark::State& state) {
    Setup setup;
    std::string address = setup.url("/photo.jpg");
    // An untimed first load downloads the picture and stores it on disk, so every timed load finds
    // it there.
    setup.load(address, state);
    state.counters["jpeg_bytes"] = static_cast<double>(setup.jpeg.size());
    for (auto _ : state) {
        // Dropping the memory copy forces each timed load to read and decode from the disk.
        setup.loader.clearMemory();
        state.SetIterationTime(setup.load(address, state));
    }
}
BENCHMARK(BM_ImageLoaderMainThreadPerJpegFromDisk)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// A picture downloaded afresh: decode and store (with fsync).
void BM_ImageLoaderMainThreadPerJpegDownloaded(benchmark::State& state) {
    Setup setup;
    state.counters["jpeg_bytes"] = static_cast<double>(setup.jpeg.size());
    int n = 0;
    for (auto _ : state) {
        // A new path every time, e.g. /photo0.jpg then /photo1.jpg, keeps any earlier copy from
        // answering.
        std::string address = setup.url("/photo" + std::to_string(n++) + ".jpg");
        state.SetIterationTime(setup.load(address, state));
        setup.loader.clearMemory();
        setup.loader.clearDisk();
    }
}
BENCHMARK(BM_ImageLoaderMainThreadPerJpegDownloaded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
