#include "app/StandardNavigationBar.h"
#include "platform/base/Clock.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Surface.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/Window.h"

#include "platform/base/Bundle.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/Automation.h"
#include "sim/RenderScenes.h"
#include "sim/ScreenTour.h"
#include "sim/SimBenchmark.h"
#include "sim/SimPhone.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// An order list as the busy screens show it: twelve rows, each with a picture, a two-part
// styled title and a detail line, under the standard bar, with a loading overlay on top.
class BusyScreen : public ui::ViewController, public ui::TableViewDataSource {
public:
    void viewDidLoad() override {
        StandardNavigationBar::install(*this, "订单管理", [] {});
        table = ui::TableView::create(view()->bounds());
        table->setRowHeight(50);
        view()->addSubview(table);
    }
    void attach() { table->setDataSource(std::static_pointer_cast<BusyScreen>(shared())); }
    int numberOfRowsInSection(ui::TableView&, int) override { return 12; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t, const ui::IndexPath& path) override {
        auto cell = t.dequeueReusableCell("cell");
        if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::subtitle, "cell");
        ui::AttributedString title("精洗套餐（含打蜡） ¥" + std::to_string(58 + path.row));
        title.addColor(ui::Color::rgb255(255, 85, 60), 10, title.length() - 10);
        title.addFont(ui::Font::boldSystemFont(15), 0, 9);
        cell->textLabel()->setAttributedText(title);
        cell->detailTextLabel()->setText("2016-12-07 10:20:30  待接单");
        cell->imageView()->setImage(ui::Image::named(path.row % 2 ? "icon_05_order" : "icon_06_shop"));
        return cell;
    }

    std::shared_ptr<ui::TableView> table;
};

struct Phone {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<BusyScreen> screen;
};

Phone makeBusyPhone() {
    base::Clock::shared().useManual(0);
    Phone phone;
    phone.screen = std::make_shared<BusyScreen>();
    auto nav = ui::NavigationController::create(phone.screen);
    phone.window = ui::Window::create();
    phone.window->setRootViewController(nav);
    phone.window->makeKeyAndVisible();
    phone.screen->attach();
    phone.screen->table->reloadData();
    auto overlay = ui::ProgressOverlay::showOn(phone.screen->view(), false);
    overlay->setLabelText("玩命加载中...");
    phone.window->layoutIfNeeded();
    return phone;
}

void BM_RenderBusyScreen(benchmark::State& state) {
    auto phone = makeBusyPhone();
    for (auto _ : state) {
        auto surface = ui::Renderer::render(*phone.window, 2);
        benchmark::DoNotOptimize(surface);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("375x667 at scale 2");
}
BENCHMARK(BM_RenderBusyScreen)->Unit(benchmark::kMillisecond);

// Building the same screen from nothing: views, cells, text layout and one frame.
void BM_BuildAndRenderBusyScreen(benchmark::State& state) {
    for (auto _ : state) {
        auto phone = makeBusyPhone();
        auto surface = ui::Renderer::render(*phone.window, 2);
        benchmark::DoNotOptimize(surface);
    }
}
BENCHMARK(BM_BuildAndRenderBusyScreen)->Unit(benchmark::kMillisecond);

// --- The real app, as `morvela-sim --bench` measures it (the same walk and scenes, side by side)

// The merchant app signed in on its home screen, headless on the virtual clock, against the
// embedded demo back end in a data folder of its own; made once, kept for the process.
class SignedInPhone {
public:
    static SignedInPhone& shared() {
        static SignedInPhone phone;
        return phone;
    }
    bool ready() const { return ready_; }
    ui::Automation& automation() { return phone_->automation(); }
    SimPhone& phone() { return *phone_; }
    const std::filesystem::path& data() const { return data_; }
    static constexpr double scale = 2;

private:
    SignedInPhone() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvela-render-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        data_ = pattern;
        SimOptions options;
        options.headless = true;
        options.dataDir = data_.string();
        options.scale = scale;
        phone_ = std::make_unique<SimPhone>(options, [](const std::string&) {});
        if (!phone_->start()) return;
        auto& defaults = base::UserDefaults::standard();
        defaults.setString("oldversion", base::Bundle::main().stringForKey("CFBundleShortVersionString"));
        defaults.synchronize();
        phone_->launchApp();
        auto& a = phone_->automation();
        ready_ = a.execute("fill 手机号 13800000000").ok && a.execute("fill 密码 123456").ok &&
                 a.execute("tap 登录").ok && a.execute("idle").ok && a.execute("expect 订单管理").ok;
    }
    ~SignedInPhone() {
        if (phone_) phone_->shutdown();
        std::error_code ec;
        if (!data_.empty()) std::filesystem::remove_all(data_, ec);
    }

    std::filesystem::path data_;
    std::unique_ptr<SimPhone> phone_;
    bool ready_ = false;
};

// Reports each sample (ms) of `measure` as one iteration's time, measuring again when they run out.
void reportSamples(benchmark::State& state, const std::function<std::vector<double>(SignedInPhone&)>& measure) {
    auto& phone = SignedInPhone::shared();
    if (!phone.ready()) {
        state.SkipWithError("the app did not reach its home screen");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        if (samples.empty()) samples = measure(phone);
        if (samples.empty()) {
            state.SkipWithError("nothing to measure");
            break;
        }
        state.SetIterationTime(samples.back() / 1000);
        samples.pop_back();
    }
}

// A press (touch down: the highlight) on each screen's main control, else its back button,
// to the next frame; the screens of the home grid and the settings.
void BM_PressToFrame(benchmark::State& state, std::vector<std::string> path) {
    reportSamples(state, [&](SignedInPhone& phone) {
        ScreenTour tour(phone.automation(), SignedInPhone::scale, 10);
        size_t opened = 0;
        while (opened < path.size() && tour.open(path[opened])) ++opened;
        std::vector<double> press;
        if (opened == path.size()) press = tour.measure(path.empty() ? "home" : path.back(), path.empty() ? "订单管理" : "").press;
        for (; opened > 0; --opened) tour.leave();
        return press;
    });
}

const bool pressesRegistered = [] {
    std::vector<std::vector<std::string>> paths{{}, {"更多"}};
    for (const auto& entry : ScreenTour::homeEntries()) paths.push_back({entry});
    for (const auto& row : ScreenTour::settingsRows()) paths.push_back({"更多", row});
    for (const auto& path : paths) {
        std::string name = "BM_PressToFrame/" + (path.empty() ? std::string("home") : path.back());
        benchmark::RegisterBenchmark(name.c_str(), BM_PressToFrame, path)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    return true;
}();

// The first frame of the map, once still, each time it opens from the settings.
void BM_MapFirstRender(benchmark::State& state) {
    reportSamples(state, [](SignedInPhone& phone) {
        return RenderScenes(phone.automation(), SignedInPhone::scale).firstRenders({"更多", "重新定位店铺"}, 5);
    });
}
BENCHMARK(BM_MapFirstRender)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every frame of the typed transition the last tap of `path` starts.
void BM_TransitionFrame(benchmark::State& state, std::vector<std::string> path) {
    reportSamples(state, [&](SignedInPhone& phone) {
        return RenderScenes(phone.automation(), SignedInPhone::scale).transitionFrames(path, 1);
    });
}
BENCHMARK_CAPTURE(BM_TransitionFrame, cube, std::vector<std::string>{"订单管理"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransitionFrame, ripple, std::vector<std::string>{"更多", "重新定位店铺"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ScrollOrdersOneRow(benchmark::State& state) {
    reportSamples(state, [](SignedInPhone& phone) {
        return RenderScenes(phone.automation(), SignedInPhone::scale).scrollFrames(SimBenchmark::scrollOrders, 30);
    });
}
BENCHMARK(BM_ScrollOrdersOneRow)->UseManualTime()->Unit(benchmark::kMillisecond);

// Whole processes to their first frame: the app's launch to its login frame, the bare Cairo +
// Pango program, and their ratio (a counter of the app's figure).
void BM_LaunchToFirstLoginFrame(benchmark::State& state) {
    auto& phone = SignedInPhone::shared();
    SimBenchmark::Launches last;
    reportSamples(state, [&](SignedInPhone& p) {
        last = SimBenchmark::processLaunches(p.phone().backendURL(), p.data(), {375, 667}, SignedInPhone::scale, 5);
        return last.appMs;
    });
    if (phone.ready() && !last.bareMs.empty()) {
        state.counters["bare program ms"] = SimBenchmark::median(last.bareMs);
        state.counters["ratio (goal under 2)"] = last.ratio();
    }
}
BENCHMARK(BM_LaunchToFirstLoginFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
