/*
 * Benchmarks how long the app's screens take to render with Google Benchmark. ShownScreen sets the
 * global state first: logging off, main-thread mark, a manual clock at 0, network off and two
 * saved settings. It then puts the screen in a navigation controller in a key window, lays it out
 * and runs the main loop once. Its destructor undoes that state so the next benchmark starts
 * clean. Most benchmarks time only Renderer::render on an already shown screen. BM_BlankFrame
 * gives the cost of an empty frame, and BM_TapToFrameLogin times a tap through to the rendered
 * frame.
 */
#include "account/LoginViewController.h"
#include "account/SettingViewController.h"
#include "orders/VIPViewController.h"
#include "orders/oFromTableViewController.h"
#include "shell/MainViewController.h"

#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Surface.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/ViewFinder.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <memory>

namespace {

// One screen at the bottom of a navigation stack in a key window, laid out and settled, as
// the app shows it. No network: the header picture stays its placeholder.
struct ShownScreen {
    std::shared_ptr<ui::Window> window;

    // The global settings are set before the window is created, so they are already in place when
    // the screen is first laid out.
    explicit ShownScreen(std::shared_ptr<ui::ViewController> screen) {
        base::Log::setConsole(false);
        base::DispatchQueue::markMainThread();
        base::Clock::shared().useManual(0);
        services::Reachability::setNetworkEnabled(false);
        base::UserDefaults::standard().setString("shopname", "Morvela示范店");
        base::UserDefaults::standard().setString("userName", "13800000000");
        window = ui::Window::create(ui::Screen::main().bounds());
        window->setRootViewController(ui::NavigationController::create(std::move(screen)));
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        // Lets work queued on the main loop by showing the screen run before any timing starts.
        base::RunLoop::main().runFor(1);
    }
    // Pending requests are cancelled and editing ended while the window still exists. Only then is
    // the window dropped and the run loop reset, so nothing queued carries over into the next
    // benchmark.
    ~ShownScreen() {
        services::HttpClient::shared().cancelAll();
        window->endEditing(true);
        window.reset();
        base::RunLoop::main().reset();
    }
};

// The screen is shown once, outside the timed loop, so each iteration measures rendering alone.
// The benchmark argument is the scale: Arg(2) renders at 2.0.
void renderEachIteration(benchmark::State& state, const std::shared_ptr<ui::ViewController>& screen) {
    ShownScreen shown(screen);
    const double scale = static_cast<double>(state.range(0));
    for (auto _ : state) {
        auto surface = ui::Renderer::render(*shown.window, scale);
        // Reading one pixel through DoNotOptimize keeps the render from being discarded as unused.
        benchmark::DoNotOptimize(surface->pixelAt(10, 10));
    }
}

void BM_RenderLoginScreen(benchmark::State& state) { renderEachIteration(state, LoginViewController::create()); }
// Three cases, one per scale 1, 2 and 3, so the cost of rendering can be compared across scales.
BENCHMARK(BM_RenderLoginScreen)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_RenderHomeScreen(benchmark::State& state) {
    auto home = MainViewController::create();
    // The shop name is set before the screen is shown, so the first layout already includes it.
    home->setShopName("Morvela示范店");
    renderEachIteration(state, home);
}
BENCHMARK(BM_RenderHomeScreen)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_RenderSettingsScreen(benchmark::State& state) { renderEachIteration(state, SettingViewController::create()); }
BENCHMARK(BM_RenderSettingsScreen)->Arg(2)->Unit(benchmark::kMillisecond);

// The order pages and the card check, empty (no network here; morvela-sim --bench renders them
// with the demo shop's orders).
void BM_RenderOrderPages(benchmark::State& state) { renderEachIteration(state, oFromTableViewController::create()); }
BENCHMARK(BM_RenderOrderPages)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_RenderCardCheckScreen(benchmark::State& state) { renderEachIteration(state, VIPViewController::create()); }
BENCHMARK(BM_RenderCardCheckScreen)->Arg(2)->Unit(benchmark::kMillisecond);

// The floor under every frame: clearing a screen-sized surface and nothing else.
void BM_BlankFrame(benchmark::State& state) {
    const ui::Size size = ui::Screen::main().size();
    for (auto _ : state) {
        // The surface is built inside the loop, so its allocation is timed along with the clear.
        // Scale 2 matches the other screens' argument.
        ui::Surface surface(size, 2);
        surface.clear(ui::Color::whiteColor());
        benchmark::DoNotOptimize(surface.pixelAt(10, 10));
    }
}
BENCHMARK(BM_BlankFrame)->Unit(benchmark::kMillisecond);

// A tap on the login screen's password field up to the rendered frame that shows the keyboard.
void BM_TapToFrameLogin(benchmark::State& state) {
    ShownScreen shown(LoginViewController::create());
    ui::ViewFinder finder(shown.window);
    auto match = finder.find("密码");
    // With no field to tap, the benchmark is reported as an error instead of timing nothing.
    if (!match) {
        state.SkipWithError("no password field on the login screen");
        return;
    }
    // The tap point is found once, since the layout is the same in every iteration.
    const ui::Point at = finder.tapPoint(match.entry);
    for (auto _ : state) {
        ui::TouchDispatcher(shown.window).tap(at);
        // Runs the work the tap queued, so the rendered frame shows its effect.
        base::RunLoop::main().runPending();
        auto surface = ui::Renderer::render(*shown.window, 2);
        benchmark::DoNotOptimize(surface->pixelAt(10, 10));
        // Untimed: the keyboard is dismissed and the loop settles, so the next iteration again
        // taps an unfocused field.
        state.PauseTiming();
        shown.window->endEditing(true);
        base::RunLoop::main().runFor(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TapToFrameLogin)->Unit(benchmark::kMillisecond);

}  // namespace
