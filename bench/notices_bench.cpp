// Frames of the photo wall and the image browser while pictures arrive, against frames with
// none. A frame is one turn of the main thread as the app's window makes it: the work due (the
// loader's answers, timers), then the layout and the render at scale 2. Frames are paced at 60
// a second on the real clock, and each is timed on its own, since the goal is about the worst
// frame rather than the total.
#include "shop/TrendsCollectionViewCell.h"
#include "shop/TrendsViewController.h"
#include "shop/WYNBrowseCollectionViewCell.h"
#include "shop/WYNBrowseModel.h"
#include "shop/WYNBrowseView.h"
#include "shop/WYNBrowseZoomScrollView.h"

#include "bench/BenchPhone.h"
#include "bench/LocalServer.h"

#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/services/HttpClient.h"
#include "platform/services/ImageLoader.h"
#include "platform/services/Reachability.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Surface.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kNotices = 15;
constexpr const char* kBigPicture = "/Image/shop/big.jpg";

using Clock = std::chrono::steady_clock;

double threadMillis() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A photo as a camera takes it, as far as the decoder cares: gradients with some noise.
std::string photoJpeg(int width, int height, int hue) {
    ui::Image image(width, height, 1);
    std::mt19937 random(static_cast<unsigned>(hue + 1));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t noise = random() & 0x1F;
            auto r = static_cast<uint32_t>((x * 255 / std::max(1, width - 1) + hue + noise) & 0xFF);
            auto g = static_cast<uint32_t>(y * 255 / std::max(1, height - 1));
            image.pixels()[static_cast<size_t>(y) * width + x] = 0xFF000000u | (r << 16) | (g << 8) | (0x60 + noise);
        }
    auto bytes = image.jpegData(0.8);
    return std::string(bytes.begin(), bytes.end());
}

// The back end on 127.0.0.1: one window of fifteen notices, their pictures (JPEGs of the size
// asked for, or 404 for none) and one 4000 x 3000 JPEG.
class PictureServer {
public:
    PictureServer(int thumbnailSide, bool pictures) : pictures_(pictures) {
        if (pictures)
            for (int i = 0; i < kNotices; ++i)
                thumbnails_.push_back(photoJpeg(thumbnailSide, thumbnailSide * 3 / 4, i * 17));
        auto& server = local_.server();
        server.Post("/api/SelectNotice", [](const httplib::Request&, httplib::Response& res) {
            base::Json rows = base::Json::array();
            for (int i = 0; i < kNotices; ++i)
                rows.push_back({{"snimage", "n" + std::to_string(i) + ".jpg"}, {"snid", std::to_string(i)}});
            res.set_content(base::Json{{"retvalue", 0}, {"msg", rows}}.dump(), "application/json");
        });
        server.Get(R"(/Image/shop/n(\d+)\.jpg)", [this](const httplib::Request& req, httplib::Response& res) {
            size_t i = std::stoul(req.matches[1]);
            if (!pictures_ || i >= thumbnails_.size()) {
                res.status = 404;
                return;
            }
            res.set_content(thumbnails_[i], "image/jpeg");
        });
        server.Get(kBigPicture, [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(big(), "image/jpeg");
        });
        local_.start();
    }
    std::string baseURL() const { return local_.baseURL(); }

private:
    static const std::string& big() {
        static const std::string bytes = photoJpeg(4000, 3000, 40);
        return bytes;
    }

    bool pictures_;
    std::vector<std::string> thumbnails_;
    LocalServer local_;  // last: it stops before the pictures it serves go
};

struct Frames {
    std::vector<double> wall;  // ms on the wall clock, what the user waits
    std::vector<double> cpu;   // ms of the main thread's processor time, what a busy machine does not inflate
};

// The photo wall in a key window on the real clock, its pictures from the server, with a disk
// cache of its own.
struct Wall {
    PictureServer server;
    BenchPhone phone;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<TrendsViewController> wall;

    Wall(int thumbnailSide, bool pictures)
        : server(thumbnailSide, pictures), phone(server.baseURL()), window(phone.window) {
        wall = TrendsViewController::create();
        phone.show(ui::NavigationController::create(wall));
    }

    // One frame; answers its wall-clock and processor milliseconds.
    std::pair<double, double> frame() {
        auto start = Clock::now();
        double cpu = threadMillis();
        base::RunLoop::main().runPending();
        auto surface = ui::Renderer::render(*window, 2);
        benchmark::DoNotOptimize(surface->pixelAt(10, 10));
        return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(), threadMillis() - cpu};
    }

    // Frames at 60 a second until `done` holds (10 s at most).
    Frames framesUntil(const std::function<bool()>& done) {
        Frames frames;
        auto limit = Clock::now() + std::chrono::seconds(10);
        while (!done() && Clock::now() < limit) {
            auto next = Clock::now() + std::chrono::microseconds(16667);
            auto [wallMs, cpuMs] = frame();
            frames.wall.push_back(wallMs);
            frames.cpu.push_back(cpuMs);
            std::this_thread::sleep_until(next);
        }
        return frames;
    }
    Frames framesFor(double seconds) {
        auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        return framesUntil([end] { return Clock::now() >= end; });
    }

    bool listShown() const { return static_cast<int>(wall->rowArray().size()) == kNotices; }
    std::vector<std::shared_ptr<ui::ImageView>> thumbnails() const {
        std::vector<std::shared_ptr<ui::ImageView>> pictures;
        for (const auto& visible : wall->collectionView()->visibleCells())
            if (auto cell = std::dynamic_pointer_cast<TrendsCollectionViewCell>(visible))
                if (auto picture = cell->imaView()) pictures.push_back(picture);
        return pictures;
    }
    // Thumbnails showing a downloaded picture rather than the placeholder.
    int picturesShown() const {
        int shown = 0;
        for (const auto& picture : thumbnails())
            if (picture->image() && picture->image()->name().empty()) ++shown;
        return shown;
    }
};

void append(Frames& into, const Frames& more) {
    into.wall.insert(into.wall.end(), more.wall.begin(), more.wall.end());
    into.cpu.insert(into.cpu.end(), more.cpu.begin(), more.cpu.end());
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(benchmark::State& state, const Frames& frames) {
    if (frames.wall.empty()) {
        state.SkipWithError("no frames");
        return;
    }
    state.counters["frames"] = static_cast<double>(frames.wall.size());
    state.counters["median_ms"] = median(frames.wall);
    state.counters["max_ms"] = *std::max_element(frames.wall.begin(), frames.wall.end());
    state.counters["over_16.7ms"] =
        static_cast<double>(std::count_if(frames.wall.begin(), frames.wall.end(), [](double ms) { return ms > 16.7; }));
    state.counters["median_cpu_ms"] = median(frames.cpu);
    state.counters["max_cpu_ms"] = *std::max_element(frames.cpu.begin(), frames.cpu.end());
}

// The baseline: the wall with its fifteen cells on the placeholder (every picture 404), at rest.
void BM_WallFrameWithoutImages(benchmark::State& state) {
    Frames frames;
    for (auto _ : state) {
        Wall wall(0, false);
        wall.framesUntil([&] { return wall.listShown(); });
        wall.framesFor(0.5);
        append(frames, wall.framesFor(2));
    }
    report(state, frames);
}
BENCHMARK(BM_WallFrameWithoutImages)->Iterations(3)->Unit(benchmark::kMillisecond);

// From the list's answer until all fifteen pictures show (plus a quarter second), pictures of
// Arg x 3/4 Arg pixels: a small one and a phone photo as the wall gets them.
void BM_WallFramesWhileThumbnailsArrive(benchmark::State& state) {
    Frames frames;
    for (auto _ : state) {
        Wall wall(static_cast<int>(state.range(0)), true);
        wall.framesUntil([&] { return wall.listShown(); });
        append(frames, wall.framesUntil([&] { return wall.picturesShown() == kNotices; }));
        if (wall.picturesShown() != kNotices) state.SkipWithError("the pictures did not all arrive");
        append(frames, wall.framesFor(0.25));
    }
    report(state, frames);
}
BENCHMARK(BM_WallFramesWhileThumbnailsArrive)->Arg(400)->Arg(1600)->Iterations(3)->Unit(benchmark::kMillisecond);

// The same wall at rest once its fifteen pictures show.
void BM_WallFrameWithThumbnailsShown(benchmark::State& state) {
    Frames frames;
    for (auto _ : state) {
        Wall wall(static_cast<int>(state.range(0)), true);
        wall.framesUntil([&] { return wall.picturesShown() == kNotices; });
        wall.framesFor(0.25);
        append(frames, wall.framesFor(2));
    }
    report(state, frames);
}
BENCHMARK(BM_WallFrameWithThumbnailsShown)->Arg(400)->Arg(1600)->Iterations(3)->Unit(benchmark::kMillisecond);

// The browser opened from the wall's first thumbnail on a 4000 x 3000 JPEG: from the tap until
// the picture has grown to its fitted size and rested a quarter second. Uncached it loads under
// the turning mark first; cached it zooms up from the thumbnail once the disk's copy is read
// (with its reductions it is more than the memory cache keeps).
void browserOpening(benchmark::State& state, bool cached) {
    Frames frames;
    for (auto _ : state) {
        Wall wall(400, true);
        wall.framesUntil([&] { return wall.picturesShown() == kNotices; });
        auto thumbnail = wall.thumbnails().front();
        auto item = WYNBrowseModel::create();
        item->setBigImageUrl(wall.server.baseURL() + kBigPicture);
        item->setSmallImageView(thumbnail);
        auto& loader = services::ImageLoader::shared();
        if (cached) {
            bool loaded = false;
            loader.loadImage(item->bigImageUrl(), [&](const std::shared_ptr<ui::Image>&, const services::HttpError&) {
                loaded = true;
            });
            base::RunLoop::main().runUntil([&] { return loaded; }, 30);
            // The store reaches the disk after the answer.
            base::RunLoop::main().runUntil([] { return base::RunLoop::main().externalWorkCount() == 0; }, 30);
            if (!loaded || !loader.diskImageExists(item->bigImageUrl()))
                state.SkipWithError("the big picture did not reach the disk cache");
            loader.clearMemory();
        }
        wall.framesFor(0.1);

        // The tap's own frame carries the browser's set-up, as the wall makes it on a tap.
        auto start = Clock::now();
        double cpu = threadMillis();
        auto browser = WYNBrowseView::create({item}, 0);
        wall.wall->view()->addSubview(browser);
        wall.frame();
        Frames episode;
        episode.wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        episode.cpu.push_back(threadMillis() - cpu);
        auto cells = browser->collectionView()->visibleCells();
        auto page = cells.empty() ? nullptr : std::dynamic_pointer_cast<WYNBrowseCollectionViewCell>(cells[0]);
        auto shown = [&] {
            if (!page) return false;
            auto image = page->zoomScrollView()->zoomImageView()->image();
            return image && std::lround(image->size().width) == 4000;  // decoded for the screen zoomed 3x
        };
        append(episode, wall.framesUntil(shown));
        if (!shown()) state.SkipWithError("the big picture did not arrive");
        append(episode, wall.framesFor(WYNBrowseView::kZoomDuration + 0.25));
        append(frames, episode);
    }
    report(state, frames);
}

void BM_BrowserFramesOpeningBigJpegUncached(benchmark::State& state) { browserOpening(state, false); }
BENCHMARK(BM_BrowserFramesOpeningBigJpegUncached)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_BrowserFramesOpeningBigJpegCached(benchmark::State& state) { browserOpening(state, true); }
BENCHMARK(BM_BrowserFramesOpeningBigJpegCached)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
