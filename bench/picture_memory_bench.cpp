// Peak resident memory of the screens that show large pictures: an order page whose five
// orders show 8192 x 8192 one-bit PNGs (8 KB files) or progressive JPEGs, a photo wall page of
// fifteen of them, the multi-photo picker and the single-photo picker over six 8000 x 6000
// photos (baseline or progressive), opened and then done, and the camera seeing one such
// photo, with its longest step on the main thread. Each scenario resets the process's peak
// (Linux: /proc/self/clear_refs, VmHWM) once its files are made, so the figure is what the
// screen took on top of the program.
#include "orders/oFormTableViewCell.h"
#include "orders/oFromTableViewController.h"
#include "shop/TrendsViewController.h"

#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/services/HttpClient.h"
#include "platform/services/ImageLoader.h"
#include "platform/services/ImagePickerController.h"
#include "platform/services/MultiPhotoPickerController.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/Reachability.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Surface.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/OneBitPng.h"
#include "tests/support/CameraJpegs.h"

#include "bench/BenchPhone.h"
#include "bench/LocalServer.h"
#include "bench/PeakMemory.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace {

// A list endpoint: `count` rows for the first window, the no-data answer for any other.
httplib::Server::Handler listAnswer(std::function<base::Json(int)> row, int count) {
    return [row, count](const httplib::Request& req, httplib::Response& res) {
        base::Json rows = base::Json::array();
        if (req.get_param_value("startIndex") == "1")
            for (int i = 0; i < count; ++i) rows.push_back(row(i));
        base::Json answer = rows.empty() ? base::Json{{"retvalue", -1}, {"msg", "无此数据!!"}}
                                         : base::Json{{"retvalue", 0}, {"msg", rows}};
        res.set_content(answer.dump(), "application/json");
    };
}

// The back end and back office on 127.0.0.1: every list answers with its pictures, each at its
// own address, as one-bit PNGs of 8192 x 8192 pixels or as the given JPEG.
class HugePictureServer {
public:
    enum class Kind { onePng, progressiveJpeg };

    explicit HugePictureServer(Kind kind = Kind::onePng) {
        const bool png = kind == Kind::onePng;
        const std::string extension = png ? ".png" : ".jpg";
        auto order = [extension](int i) {
            return base::Json{{"oid", std::to_string(i)}, {"name", "订单" + std::to_string(i)}, {"orderstate", 1},
                              {"shopprice", 100}, {"buycount", 1}, {"createtime", "2026-12-01 10:00:00"},
                              {"showimg", "Image/shop/huge" + std::to_string(i) + extension}};
        };
        auto notice = [extension](int i) {
            return base::Json{{"snimage", "huge" + std::to_string(i) + extension}, {"snid", std::to_string(i)}};
        };
        auto& server = local_.server();
        server.Post("/api/KXOrder", listAnswer(order, 5));
        server.Post("/api/KXOrderstateo", listAnswer(order, 5));
        server.Post("/api/SelectNotice", listAnswer(notice, 15));
        if (!png) progressive();  // made before the scenario's peak is reset
        server.Get(R"(/Image/shop/huge\d+\.(png|jpg))", [png](const httplib::Request&, httplib::Response& res) {
            if (png)
                res.set_content(onePng(), "image/png");
            else
                res.set_content(progressive(), "image/jpeg");
        });
        local_.start();
    }
    std::string baseURL() const { return local_.baseURL(); }

private:
    static const std::string& onePng() {
        static const std::string bytes = [] {
            auto data = oneBitPng(8192, 8192);
            return std::string(data.begin(), data.end());
        }();
        return bytes;
    }
    static const std::string& progressive() {
        static const std::string bytes = [] {
            auto data = progressiveJpeg(8192, 8192);
            return std::string(data.begin(), data.end());
        }();
        return bytes;
    }
    LocalServer local_;
};

// Runs the loop, with a frame at the end, until `done` holds and nothing is on its way.
bool settle(BenchPhone& phone, const std::function<bool()>& done) {
    auto& loop = base::RunLoop::main();
    bool ok = loop.runUntil(
        [&] {
            return done() && services::ImageLoader::shared().activeDownloads() == 0 && loop.externalWorkCount() == 0;
        },
        60);
    auto surface = ui::Renderer::render(*phone.window, 2);
    benchmark::DoNotOptimize(surface->pixelAt(10, 10));
    loop.runFor(0.3);
    return ok;
}

void orderPagePeakMemory(benchmark::State& state, HugePictureServer::Kind kind) {
    for (auto _ : state) {
        HugePictureServer server(kind);
        BenchPhone phone(server.baseURL());
        resetPeakResident();
        auto screen = ui::ViewController::create();
        phone.show(screen);
        auto page = oFormTableViewCell::create();
        page->setFrame(phone.window->bounds());
        screen->view()->addSubview(page);
        page->setDate("");
        page->setIndentifierIndex(0);
        if (!settle(phone, [&] { return page->list().rows().size() == 5; })) state.SkipWithError("no orders shown");
        state.counters["peak_MiB"] = peakSinceResetMiB();
    }
}

void BM_OrderPagePeakMemoryWithFiveHugePngs(benchmark::State& state) {
    orderPagePeakMemory(state, HugePictureServer::Kind::onePng);
}
BENCHMARK(BM_OrderPagePeakMemoryWithFiveHugePngs)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OrderPagePeakMemoryWithFiveHugeProgressiveJpegs(benchmark::State& state) {
    orderPagePeakMemory(state, HugePictureServer::Kind::progressiveJpeg);
}
BENCHMARK(BM_OrderPagePeakMemoryWithFiveHugeProgressiveJpegs)->Iterations(1)->Unit(benchmark::kMillisecond);

void wallPeakMemory(benchmark::State& state, HugePictureServer::Kind kind) {
    for (auto _ : state) {
        HugePictureServer server(kind);
        BenchPhone phone(server.baseURL());
        resetPeakResident();
        auto wall = TrendsViewController::create();
        phone.show(ui::NavigationController::create(wall));
        if (!settle(phone, [&] { return wall->rowArray().size() == 15; })) state.SkipWithError("no notices shown");
        state.counters["peak_MiB"] = peakSinceResetMiB();
    }
}

void BM_WallPeakMemoryWithFifteenHugePngs(benchmark::State& state) {
    wallPeakMemory(state, HugePictureServer::Kind::onePng);
}
BENCHMARK(BM_WallPeakMemoryWithFifteenHugePngs)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WallPeakMemoryWithFifteenHugeProgressiveJpegs(benchmark::State& state) {
    wallPeakMemory(state, HugePictureServer::Kind::progressiveJpeg);
}
BENCHMARK(BM_WallPeakMemoryWithFifteenHugeProgressiveJpegs)->Iterations(1)->Unit(benchmark::kMillisecond);

// Six camera-sized photos in the library, baseline or progressive, made before the peak is reset.
std::filesystem::path sixBigPhotos(const std::filesystem::path& folder, bool progressive = false) {
    std::filesystem::path photos = folder / "Photos";
    std::filesystem::create_directories(photos);
    for (int n = 0; n < 6; ++n) {
        std::vector<uint8_t> bytes;
        if (progressive) {
            bytes = progressiveJpeg(8000, 6000, n);
        } else {
            ui::Image photo(8000, 6000, 1);
            std::mt19937 random(static_cast<unsigned>(n));
            for (int y = 0; y < 6000; ++y)
                for (int x = 0; x < 8000; ++x)
                    photo.pixels()[static_cast<size_t>(y) * 8000 + x] =
                        0xFF000000u | ((x / 32 + n * 40) & 0xFF) << 16 | ((y / 24) & 0xFF) << 8 | (random() & 0x3F);
            bytes = photo.jpegData(0.8);
        }
        std::ofstream(photos / ("IMG_" + std::to_string(n) + ".jpg"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return photos;
}

void multiPhotoPickerPeakMemory(benchmark::State& state, bool progressive) {
    for (auto _ : state) {
        HugePictureServer server;
        BenchPhone phone(server.baseURL());
        services::PhotoLibrary::setFolder(sixBigPhotos(phone.folder, progressive));
        resetPeakResident();
        auto root = ui::ViewController::create();
        phone.show(root);
        auto picker = services::MultiPhotoPickerController::create(6);
        std::vector<std::shared_ptr<ui::Image>> chosen;
        bool finished = false;
        picker->setFinishHandler([&](const std::vector<std::shared_ptr<ui::Image>>& photos) {
            chosen = photos;
            finished = true;
        });
        root->presentViewController(picker, false);
        settle(phone, [] { return true; });
        state.counters["opened_peak_MiB"] = peakSinceResetMiB();
        for (const auto& file : services::PhotoLibrary::imageFiles()) picker->toggleFile(file.filename().string());
        picker->finish();
        if (!settle(phone, [&] { return finished; }) || chosen.size() != 6) state.SkipWithError("no photos handed over");
        state.counters["done_peak_MiB"] = peakSinceResetMiB();
        services::PhotoLibrary::setFolder({});
    }
}

void BM_PickerPeakMemoryWithSixBigPhotos(benchmark::State& state) { multiPhotoPickerPeakMemory(state, false); }
BENCHMARK(BM_PickerPeakMemoryWithSixBigPhotos)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PickerPeakMemoryWithSixBigProgressivePhotos(benchmark::State& state) { multiPhotoPickerPeakMemory(state, true); }
BENCHMARK(BM_PickerPeakMemoryWithSixBigProgressivePhotos)->Iterations(1)->Unit(benchmark::kMillisecond);

// What the home screen's picture does with a pick: keeps the picture and closes the picker.
struct KeptPick : services::ImagePickerControllerDelegate {
    std::shared_ptr<ui::Image> image;
    void didFinishPickingMediaWithInfo(services::ImagePickerController& picker,
                                       const services::ImagePickerInfo& info) override {
        image = info.editedImage ? info.editedImage : info.originalImage;
        picker.dismissViewController(false);
    }
    void didCancel(services::ImagePickerController& picker) override { picker.dismissViewController(false); }
};

// The home picture's album (the single-photo picker, editing on) over six progressive photos:
// opened, then one picked.
void BM_SinglePhotoPickerPeakMemoryWithSixBigProgressivePhotos(benchmark::State& state) {
    for (auto _ : state) {
        HugePictureServer server;
        BenchPhone phone(server.baseURL());
        services::PhotoLibrary::setFolder(sixBigPhotos(phone.folder, true));
        resetPeakResident();
        auto root = ui::ViewController::create();
        phone.show(root);
        auto pick = std::make_shared<KeptPick>();
        auto picker = services::ImagePickerController::create();
        picker->setSourceType(services::ImagePickerController::SourceType::savedPhotosAlbum);
        picker->setAllowsEditing(true);
        picker->setDelegate(pick);
        root->presentViewController(picker, false);
        settle(phone, [] { return true; });
        state.counters["opened_peak_MiB"] = peakSinceResetMiB();
        picker->pickFile("IMG_0.jpg");
        if (!settle(phone, [&] { return pick->image != nullptr; })) state.SkipWithError("no photo picked");
        state.counters["picked_peak_MiB"] = peakSinceResetMiB();
        services::PhotoLibrary::setFolder({});
    }
}
BENCHMARK(BM_SinglePhotoPickerPeakMemoryWithSixBigProgressivePhotos)->Iterations(1)->Unit(benchmark::kMillisecond);

double mainThreadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The longest step the main thread took (a task, a timer, a tap, a frame), in its own
// processor time: a step longer than a frame (16.7 ms) is a frame the phone misses.
class StepClock {
public:
    void lap() {
        double now = mainThreadMs();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    double longestMs() const { return longest_; }

private:
    double last_ = mainThreadMs();
    double longest_ = 0;
};

// settle(), with a frame drawn after every step of the loop, each step and frame timed.
bool settleTimed(BenchPhone& phone, StepClock& clock, const std::function<bool()>& done) {
    auto& loop = base::RunLoop::main();
    clock.lap();
    return loop.runUntil(
        [&] {
            clock.lap();
            auto surface = ui::Renderer::render(*phone.window, 2);
            benchmark::DoNotOptimize(surface->pixelAt(10, 10));
            clock.lap();
            return done() && services::ImageLoader::shared().activeDownloads() == 0 && loop.externalWorkCount() == 0;
        },
        60);
}

std::shared_ptr<ui::Button> buttonTitled(const std::shared_ptr<ui::View>& view, const std::string& title) {
    if (auto button = std::dynamic_pointer_cast<ui::Button>(view); button && !button->isHidden() &&
                                                                   button->currentTitle() == title)
        return button;
    for (const auto& sub : view->subviews())
        if (auto found = buttonTitled(sub, title)) return found;
    return nullptr;
}

// The camera seeing one 8000 x 6000 progressive photo: opened, 拍照, 使用照片.
void BM_CameraPeakMemoryAndLongestStepWithABigProgressivePhoto(benchmark::State& state) {
    for (auto _ : state) {
        HugePictureServer server;
        BenchPhone phone(server.baseURL());
        auto photos = phone.folder / "Camera";
        std::filesystem::create_directories(photos);
        {
            auto bytes = progressiveJpeg(8000, 6000);
            std::ofstream(photos / "scene.jpg", std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        services::PhotoLibrary::setCameraImage(photos / "scene.jpg");
        resetPeakResident();
        auto root = ui::ViewController::create();
        phone.show(root);
        auto pick = std::make_shared<KeptPick>();
        auto camera = services::ImagePickerController::create();
        camera->setSourceType(services::ImagePickerController::SourceType::camera);
        camera->setDelegate(pick);
        StepClock clock;
        root->presentViewController(camera, false);
        bool ok = settleTimed(phone, clock, [] { return true; });
        for (const char* title : {"拍照", "使用照片"}) {
            // A title shows once its picture is there.
            ok = ok && settleTimed(phone, clock, [&] { return buttonTitled(camera->view(), title) != nullptr; });
            auto button = ok ? buttonTitled(camera->view(), title) : nullptr;
            if (!button) break;
            clock.lap();
            button->sendActionsForControlEvents(ui::ControlEvent::touchUpInside);
            clock.lap();
        }
        if (!settleTimed(phone, clock, [&] { return pick->image != nullptr; })) state.SkipWithError("no photo taken");
        state.counters["peak_MiB"] = peakSinceResetMiB();
        state.counters["longest_main_step_ms"] = clock.longestMs();
        services::PhotoLibrary::setCameraImage({});
    }
}
BENCHMARK(BM_CameraPeakMemoryAndLongestStepWithABigProgressivePhoto)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Order and notice i, whose picture is "<name>i.png" under Image/shop.
std::function<base::Json(int)> orderWithPicture(std::string name) {
    return [name](int i) {
        return base::Json{{"oid", std::to_string(i)}, {"name", "订单" + std::to_string(i)}, {"orderstate", 1},
                          {"shopprice", 100}, {"buycount", 1}, {"createtime", "2026-12-01 10:00:00"},
                          {"showimg", "Image/shop/" + name + std::to_string(i) + ".png"}};
    };
}
std::function<base::Json(int)> noticeWithPicture(std::string name) {
    return [name](int i) {
        return base::Json{{"snimage", name + std::to_string(i) + ".png"}, {"snid", std::to_string(i)}};
    };
}

// Pictures whose bodies are far larger than any picture: a valid 64 x 64 PNG followed by
// zeros up to `bodyBytes` (decoders stop at its end), each notice and order at its own address.
// The bodies are made as they are sent, so the server itself holds none of them.
class PaddedPictureServer {
public:
    PaddedPictureServer(size_t bodyBytes, bool chunked) {
        auto& server = local_.server();
        server.Post("/api/KXOrder", listAnswer(orderWithPicture("padded"), 20));
        server.Post("/api/KXOrderstateo", listAnswer(orderWithPicture("padded"), 20));
        server.Post("/api/SelectNotice", listAnswer(noticeWithPicture("padded"), 15));
        server.Get(R"(/Image/shop/padded\d+\.png)", [this, bodyBytes, chunked](const httplib::Request&,
                                                                              httplib::Response& res) {
            asked_++;
            // The body's next piece from `offset`; false once the client has gone.
            auto send = [bodyBytes](size_t offset, httplib::DataSink& sink) {
                static const std::string head = [] {
                    auto data = oneBitPng(64, 64);
                    return std::string(data.begin(), data.end());
                }();
                static const std::string zeros(64 * 1024, '\0');
                const std::string& piece = offset < head.size() ? head : zeros;
                size_t from = offset < head.size() ? offset : 0;
                return sink.write(piece.data() + from, std::min(piece.size() - from, bodyBytes - offset));
            };
            if (chunked) {
                res.set_chunked_content_provider("image/png", [send, bodyBytes](size_t offset, httplib::DataSink& sink) {
                    if (offset < bodyBytes) return send(offset, sink);
                    sink.done();
                    return true;
                });
            } else {
                res.set_content_provider(bodyBytes, "image/png", [send](size_t offset, size_t, httplib::DataSink& sink) {
                    return send(offset, sink);
                });
            }
        });
        local_.start();
    }
    std::string baseURL() const { return local_.baseURL(); }
    int picturesAsked() const { return asked_; }

private:
    LocalServer local_;
    std::atomic<int> asked_{0};
};

// Runs the loop, with a frame at the end, until pictures were asked for and none is on its way,
// noting the most `Caches/images` held at any turn.
bool settlePictures(BenchPhone& phone, const PaddedPictureServer& server, std::uint64_t& cachePeak) {
    auto& loop = base::RunLoop::main();
    auto& loader = services::ImageLoader::shared();
    auto done = [&] {
        cachePeak = std::max(cachePeak, loader.diskCacheSize());
        return server.picturesAsked() > 0 && loader.activeDownloads() == 0 && loop.externalWorkCount() == 0 &&
               !loop.hasPendingTasks();
    };
    // In slices: the last outside work can end without waking the loop.
    auto runUntilDone = [&] {
        for (int slice = 0; slice < 2400 && !done(); ++slice) loop.runFor(0.05);
        return done();
    };
    bool ok = runUntilDone();
    auto surface = ui::Renderer::render(*phone.window, 2);
    benchmark::DoNotOptimize(surface->pixelAt(10, 10));
    return runUntilDone() && ok;
}

// One screen over padded pictures; arguments: the body in MB, chunked (1) or with its
// Content-Length (0). `open` shows the screen and answers whether it came up as it should.
void paddedPicturesPeakMemory(benchmark::State& state, const std::function<std::function<bool()>(BenchPhone&)>& open) {
    for (auto _ : state) {
        PaddedPictureServer server(static_cast<size_t>(state.range(0)) * 1000 * 1000, state.range(1) != 0);
        BenchPhone phone(server.baseURL());
        resetPeakResident();
        std::uint64_t cachePeak = 0;
        auto shown = open(phone);
        if (!settlePictures(phone, server, cachePeak) || !shown()) state.SkipWithError("the screen did not come up");
        state.counters["peak_MiB"] = peakSinceResetMiB();
        state.counters["cache_peak_MiB"] = static_cast<double>(cachePeak) / 1024 / 1024;
        state.counters["pictures_asked"] = server.picturesAsked();
    }
}

// The photo wall's first page of fifteen pictures.
void BM_WallPeakMemoryWithPaddedPictures(benchmark::State& state) {
    paddedPicturesPeakMemory(state, [](BenchPhone& phone) -> std::function<bool()> {
        auto wall = TrendsViewController::create();
        phone.show(ui::NavigationController::create(wall));
        return [wall] { return wall->rowArray().size() == 15; };
    });
}
BENCHMARK(BM_WallPeakMemoryWithPaddedPictures)
    ->Args({70, 0})
    ->Args({70, 1})
    ->Args({6, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// 订单管理 on its 全部 tab, twenty orders each with its own picture.
void BM_OrderScreenPeakMemoryWithPaddedPictures(benchmark::State& state) {
    paddedPicturesPeakMemory(state, [](BenchPhone& phone) -> std::function<bool()> {
        phone.show(ui::NavigationController::create(oFromTableViewController::create()));
        return [] { return true; };
    });
}
BENCHMARK(BM_OrderScreenPeakMemoryWithPaddedPictures)
    ->Args({70, 0})
    ->Args({70, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
