/*
 * Runs the simulator's benchmark and prints one figure per line. run() starts a headless phone in
 * a temporary data folder and times the launch and a bare Cairo frame. It then times separate
 * process launches, renders the login screen, logs in, and tours every screen with ScreenTour. If
 * home was reached, sceneFigures() adds the transition, map and scrolling figures. After the phone
 * shuts down, walkFigures() times whole headless walks. Timings use the steady clock, and each
 * figure is reported as a median with its best.
 */
#include "sim/SimBenchmark.h"

#include "platform/base/Bundle.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Automation.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Surface.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/ViewFinder.h"
#include "platform/ui/Window.h"
#include "sim/BareCairoFrame.h"
#include "sim/LaunchTimer.h"
#include "sim/RenderScenes.h"
#include "sim/ScreenTour.h"
#include "sim/SimPhone.h"
#include "sim/WalkBenchmark.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using Steady = std::chrono::steady_clock;

double msSince(Steady::time_point start) {
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

double timeOnce(const std::function<void()>& work) {
    auto start = Steady::now();
    work();
    return msSince(start);
}

std::vector<double> timeRepeated(int n, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < n; ++i) times.push_back(timeOnce(work));
    return times;
}

// The line shows the median, the sample count and the smallest time.
std::string figure(const std::vector<double>& ms) {
    return fmt::format("{:8.2f} ms  (median of {}, best {:.2f})", SimBenchmark::median(ms), ms.size(),
                       *std::min_element(ms.begin(), ms.end()));
}

// mkdtemp replaces the XXXXXX with a unique name. On failure, `path` stays empty, and callers
// treat that as no folder. The destructor removes the tree and ignores any errors.
struct TemporaryFolder {
    std::filesystem::path path;
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvela-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// The folder of the simulator and the bare program: this executable's, or, run from elsewhere
// (bench/render_bench), the simulator's beside its own build.
std::filesystem::path simulatorDir() {
    // An empty executable folder is returned as is, and callers then skip what needs it.
    auto dir = base::Bundle::executableDir();
    if (dir.empty() || std::filesystem::exists(dir / "morvela-sim")) return dir;
    return dir.parent_path() / "sim";
}

// The frontmost window as the screen shows it now.
std::shared_ptr<ui::Surface> renderScreen(double scale) {
    // Without a frontmost window, nothing is rendered and the result is null.
    auto window = ui::Application::shared().frontmostWindow();
    return window ? ui::Renderer::render(*window, scale) : nullptr;
}

}  // namespace

SimBenchmark::Launches SimBenchmark::processLaunches(const std::string& backendURL, const std::filesystem::path& data,
                                                     ui::Size screen, double scale, int runs) {
    Launches launches;
    auto dir = simulatorDir();
    if (dir.empty()) return launches;
    TemporaryFolder appData;
    std::error_code ec;
    // Every launch run shares one fresh folder seeded with the bench's UserDefaults.json. A failed
    // copy is ignored.
    std::filesystem::copy_file(data / "UserDefaults.json", appData.path / "UserDefaults.json", ec);
    // For example, a screen of 375 by 667 points gives "375x667".
    std::string size = fmt::format("{}x{}", screen.width, screen.height);
    launches.app = {(dir / "morvela-sim").string(), "--headless", "--first-frame", "--backend", backendURL,
                    "--data-dir", appData.path.string(), "--screen", size, "--scale", fmt::format("{}", scale)};
    launches.bare = {(dir / "bare-cairo-frame").string(), fmt::format("{}", screen.width),
                     fmt::format("{}", screen.height), fmt::format("{}", scale)};
    // Each pass runs the app and then the bare program. Only positive times are kept, so failed
    // runs, which give -1, drop out and the lists can be shorter than `runs`.
    for (int i = 0; i < runs; ++i) {
        double a = LaunchTimer::toFirstLine(launches.app), b = LaunchTimer::toFirstLine(launches.bare);
        if (a > 0) launches.appMs.push_back(a);
        if (b > 0) launches.bareMs.push_back(b);
    }
    return launches;
}

// Sorts a copy; an even count averages the two middle values. For example, {4, 1, 3, 2} sorts to 1
// 2 3 4, mid is 2, and the result is (2 + 3) / 2 = 2.5. An empty list gives 0.
double SimBenchmark::median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The value after "VmRSS:" is in kB. Stream extraction skips the spaces and stops before the unit.
// A missing line or an unreadable file gives -1.
long SimBenchmark::residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) != 0) continue;
        std::istringstream fields(line.substr(6));
        long kib = -1;
        fields >> kib;
        return kib;
    }
    return -1;
}

bool SimBenchmark::run(std::ostream& out) {
    TemporaryFolder data;
    if (data.path.empty()) {
        out << "bench: cannot create a temporary data folder\n";
        return false;
    }
    // A copy of the options gets the temporary data folder and headless mode, so the caller's
    // options are left untouched.
    SimOptions options = options_;
    options.dataDir = data.path.string();
    options.headless = true;
    SimPhone phone(options, [](const std::string&) {});
    if (!phone.start()) {
        out << "bench: " << phone.error() << "\n";
        return false;
    }
    const double scale = options.scale;
    const ui::Size screen = options.screen;
    // Past the guide pages, as on every start but the first.
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("oldversion", base::Bundle::main().stringForKey("CFBundleShortVersionString"));
    defaults.synchronize();

    out << fmt::format("morvela-sim --bench: {}x{} points at scale {} ({}x{} pixels)\n", screen.width, screen.height,
                       scale, screen.width * scale, screen.height * scale);
    // Taken before the app launches, so the later reading shows what launching and the screens
    // added.
    const long rssStart = residentKiB();

    // The launch figure includes rendering the first screen.
    double launchMs = timeOnce([&] {
        phone.launchApp(false);
        renderScreen(scale);
    });
    unsigned long sink = 0;
    // The first bare render is reported alone, apart from the repeated ones that follow.
    double bareFirst = timeOnce([&] { sink += BareCairoFrame::render(screen, scale); });
    auto bare = timeRepeated(repetitions, [&] { sink += BareCairoFrame::render(screen, scale); });
    out << fmt::format("launch to first login frame    {:8.2f} ms  (once, cold; store lookup included)\n", launchMs);
    out << fmt::format("bare Cairo frame, same size    {:8.2f} ms  (first)\n", bareFirst);
    out << fmt::format("bare Cairo frame, same size    {}\n", figure(bare));
    auto launches = processLaunches(phone.backendURL(), data.path, screen, scale, 10);
    // If either list is empty, the line names the program that failed, the app being checked
    // first.
    if (launches.appMs.empty() || launches.bareMs.empty()) {
        out << "launch as processes            (could not run "
            << (launches.appMs.empty() ? launches.app.front() : launches.bare.front()) << ")\n";
    } else {
        out << fmt::format("process start to first frame   {}\n", figure(launches.appMs));
        out << fmt::format("bare program to its frame      {}\n", figure(launches.bareMs));
        out << fmt::format("launch ratio, app / bare       {:8.2f}     (goal under 2)\n", launches.ratio());
    }

    auto& automation = phone.automation();
    automation.settle();
    std::vector<std::string> visited;
    auto renderFigure = [&](const std::string& name) {
        auto times = timeRepeated(repetitions, [&] { renderScreen(scale); });
        out << fmt::format("{:<30} {}\n", name + " screen render", figure(times));
    };
    // Login figures are taken only when the login button is showing.
    if (automation.isVisible("登录")) {
        visited.push_back("login");
        renderFigure("login");
        // A tap on the password field: focus, the keyboard comes up, one frame shows it.
        auto window = ui::Application::shared().frontmostWindow();
        std::vector<double> taps;
        for (int i = 0; window && i < repetitions; ++i) {
            ui::ViewFinder finder(window);
            auto match = finder.find("密码");
            if (!match) break;
            ui::Point at = finder.tapPoint(match.entry);
            taps.push_back(timeOnce([&] {
                ui::TouchDispatcher(window).tap(at);
                base::RunLoop::main().runPending();
                renderScreen(scale);
            }));
            // The keyboard is dismissed and the app settled between taps, so that each tap starts
            // from the same screen.
            window->endEditing(true);
            automation.settle();
        }
        if (!taps.empty()) out << fmt::format("{:<30} {}\n", "tap to next frame (login)", figure(taps));
    }

    // The && chain stops at the first failing command. home is true only when the fill, tap, idle
    // and expect commands all succeed.
    bool home = automation.execute("fill 手机号 13800000000").ok && automation.execute("fill 密码 123456").ok &&
                automation.execute("tap 登录").ok && automation.execute("idle").ok &&
                automation.execute("expect 订单管理").ok;
    if (home) {
        // Every screen the home grid and the settings open, as far as they exist.
        ScreenTour tour(automation, scale, repetitions);
        // This keeps the largest median press and its screen. It stays at 0 with an empty name
        // when no screen recorded a press.
        std::pair<double, std::string> worstPress{0, ""};
        for (const auto& f : tour.visitAll()) {
            visited.push_back(f.screen);
            if (!f.press.empty() && median(f.press) > worstPress.first) worstPress = {median(f.press), f.screen};
            double render = median(f.render), tap = median(f.tap), press = median(f.press);
            // The budget test covers the render median, plus the tap median when taps exist;
            // presses are not part of it. An empty render list has a median of 0 and passes.
            bool met = render < frameBudgetMs && (f.tap.empty() || tap < frameBudgetMs);
            out << fmt::format("{:<14} first {:6.2f} ms   render {:6.2f} ms   press to frame {}   tap to frame {}   {}\n",
                               f.screen, f.firstRender, render,
                               f.press.empty() ? std::string("    -    ") : fmt::format("{:6.2f} ms ({})", press, f.pressed),
                               f.tap.empty() ? std::string("    -    ")
                                             : fmt::format("{:6.2f} ms ({})", tap, f.control),
                               met ? "within budget" : "OVER BUDGET");
        }
        out << fmt::format("press to frame, slowest screen {:8.2f} ms  ({}; goal under 1 on every screen)\n",
                           worstPress.first, worstPress.second);
    } else {
        out << "(no home screen yet: the login did not lead to \"订单管理\")\n";
    }
    const long rss = residentKiB();
    std::string names;
    // The visited screens are joined with ", " in the order they were visited.
    for (const auto& v : visited) names += (names.empty() ? "" : ", ") + v;
    out << fmt::format("resident memory at start       {:8.1f} MiB\n", rssStart / 1024.0);
    out << fmt::format("resident memory after screens  {:8.1f} MiB  (goal under 80; {})\n", rss / 1024.0, names);
    // The scene figures need the home screen, so they are skipped when the login failed.
    if (home) sceneFigures(out, automation, scale);
    if (sink == 1) out << "";  // keeps the yardstick's work observable
    // The phone is shut down before walkFigures, which is given only the simulator's path.
    phone.shutdown();
    walkFigures(out);
    return true;
}

void SimBenchmark::sceneFigures(std::ostream& out, ui::Automation& automation, double scale) {
    RenderScenes scenes(automation, scale);
    // An empty list is reported as not measured; otherwise the line shows the figure, the worst
    // frame and the goal.
    auto line = [&](const std::string& name, const std::vector<double>& ms, double goal) {
        if (ms.empty()) {
            out << fmt::format("{:<30} (could not be measured)\n", name);
            return;
        }
        out << fmt::format("{:<30} {}  worst {:.2f}  (goal under {:.2f})\n", name, figure(ms),
                           *std::max_element(ms.begin(), ms.end()), goal);
    };
    line("map, first render", scenes.firstRenders({"更多", "重新定位店铺"}, 10), frameBudgetMs);
    line("cube transition, a frame", scenes.transitionFrames({"订单管理"}, 3), frameBudgetMs);
    line("ripple transition, a frame", scenes.transitionFrames({"更多", "重新定位店铺"}, 3), frameBudgetMs);
    // Scrolling is held to a goal of 2 ms, not to frameBudgetMs.
    line(fmt::format("orders, {} loaded, a row", scrollOrders), scenes.scrollFrames(scrollOrders, repetitions), 2);
}

void SimBenchmark::walkFigures(std::ostream& out) {
    auto dir = simulatorDir();
    if (dir.empty()) return;
    auto self = dir / "morvela-sim";
    std::vector<double> virtualRuns;
    // Each of walkRepetitions runs must succeed; the first failure prints a message, and no walk
    // figure is printed. Seconds are turned into milliseconds for figure().
    for (int i = 0; i < walkRepetitions; ++i) {
        auto seconds = WalkBenchmark::runOnce(self);
        if (!seconds) {
            out << "the headless walk failed\n";
            return;
        }
        virtualRuns.push_back(*seconds * 1000);
    }
    out << fmt::format("{}-command walk, headless     {}\n", WalkBenchmark::commands, figure(virtualRuns));
    // The real-time walk runs once, and its line is left out when that run fails.
    if (auto real = WalkBenchmark::runOnce(self, {"--real-time"}))
        out << fmt::format("the same walk, --real-time     {:8.2f} ms  (once)\n", *real * 1000);
}
