// Peak resident memory of the screens that show large pictures: an order page whose five
// orders show 8192 x 8192 one-bit PNGs (8 KB files), a photo wall page of fifteen of them, and
// the multi-photo picker over six 8000 x 6000 photos, opened and then done with all six. Each
// scenario resets the process's peak (Linux: /proc/self/clear_refs, VmHWM) once its files are
// made, so the figure is what the screen took on top of the program.
#include "orders/oFormTableViewCell.h"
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
#include "platform/services/MultiPhotoPickerController.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/Reachability.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Surface.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/OneBitPng.h"

#include "bench/BenchPhone.h"
#include "bench/LocalServer.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace {

void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

double peakResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

// The back end and back office on 127.0.0.1: every list answers with its pictures as one-bit
// PNGs of 8192 x 8192 pixels, each at its own address.
class HugePictureServer {
public:
    HugePictureServer() {
        auto list = [](std::function<base::Json(int)> row, int count) {
            return [row, count](const httplib::Request& req, httplib::Response& res) {
                base::Json rows = base::Json::array();
                if (req.get_param_value("startIndex") == "1")
                    for (int i = 0; i < count; ++i) rows.push_back(row(i));
                base::Json answer = rows.empty() ? base::Json{{"retvalue", -1}, {"msg", "无此数据!!"}}
                                                 : base::Json{{"retvalue", 0}, {"msg", rows}};
                res.set_content(answer.dump(), "application/json");
            };
        };
        auto order = [](int i) {
            return base::Json{{"oid", std::to_string(i)}, {"name", "订单" + std::to_string(i)}, {"orderstate", 1},
                              {"shopprice", 100}, {"buycount", 1}, {"createtime", "2026-12-01 10:00:00"},
                              {"showimg", "Image/shop/huge" + std::to_string(i) + ".png"}};
        };
        auto notice = [](int i) {
            return base::Json{{"snimage", "huge" + std::to_string(i) + ".png"}, {"snid", std::to_string(i)}};
        };
        auto& server = local_.server();
        server.Post("/api/KXOrder", list(order, 5));
        server.Post("/api/KXOrderstateo", list(order, 5));
        server.Post("/api/SelectNotice", list(notice, 15));
        server.Get(R"(/Image/shop/huge\d+\.png)", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(png(), "image/png");
        });
        local_.start();
    }
    std::string baseURL() const { return local_.baseURL(); }

private:
    static const std::string& png() {
        static const std::string bytes = [] {
            auto data = oneBitPng(8192, 8192);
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

void BM_OrderPagePeakMemoryWithFiveHugePngs(benchmark::State& state) {
    for (auto _ : state) {
        HugePictureServer server;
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
        state.counters["peak_MiB"] = peakResidentMiB();
    }
}
BENCHMARK(BM_OrderPagePeakMemoryWithFiveHugePngs)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WallPeakMemoryWithFifteenHugePngs(benchmark::State& state) {
    for (auto _ : state) {
        HugePictureServer server;
        BenchPhone phone(server.baseURL());
        resetPeakResident();
        auto wall = TrendsViewController::create();
        phone.show(ui::NavigationController::create(wall));
        if (!settle(phone, [&] { return wall->rowArray().size() == 15; })) state.SkipWithError("no notices shown");
        state.counters["peak_MiB"] = peakResidentMiB();
    }
}
BENCHMARK(BM_WallPeakMemoryWithFifteenHugePngs)->Iterations(1)->Unit(benchmark::kMillisecond);

// Six camera-sized photos in the library, made before the peak is reset.
std::filesystem::path sixBigPhotos(const std::filesystem::path& folder) {
    std::filesystem::path photos = folder / "Photos";
    std::filesystem::create_directories(photos);
    for (int n = 0; n < 6; ++n) {
        std::vector<uint8_t> bytes;
        {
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

void BM_PickerPeakMemoryWithSixBigPhotos(benchmark::State& state) {
    for (auto _ : state) {
        HugePictureServer server;
        BenchPhone phone(server.baseURL());
        services::PhotoLibrary::setFolder(sixBigPhotos(phone.folder));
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
        state.counters["opened_peak_MiB"] = peakResidentMiB();
        for (const auto& file : services::PhotoLibrary::imageFiles()) picker->toggleFile(file.filename().string());
        picker->finish();
        if (!settle(phone, [&] { return finished; }) || chosen.size() != 6) state.SkipWithError("no photos handed over");
        state.counters["done_peak_MiB"] = peakResidentMiB();
        services::PhotoLibrary::setFolder({});
    }
}
BENCHMARK(BM_PickerPeakMemoryWithSixBigPhotos)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
