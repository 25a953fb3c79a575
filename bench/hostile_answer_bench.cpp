#include "bench/BenchPhone.h"
#include "bench/LocalServer.h"
#include "bench/PeakMemory.h"
#include "app/StandardNavigationBar.h"
#include "net/Overlay.h"
#include "net/Session.h"
#include "net/Tool.h"
#include "orders/DetailOrderViewController.h"
#include "shell/MainViewController.h"
#include "shop/DownLoadViewController.h"
#include "shop/ziLiaoViewController.h"

#include "platform/base/Json.h"

#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Reachability.h"
#include "platform/ui/Automation.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Surface.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

// An answer of the back end shaped by an attacker: a login failure whose "msg" is one run of
// `bytes` characters with no place to break a line. Measured: how long the main thread is busy
// with it after decoding (the error overlay laid out and one frame drawn), and the memory the
// process holds.
namespace {

// The calling thread's processor time, so other work on a busy machine does not count.
double threadMillis() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
}

double residentMiB() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

double peakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

// Streams the answer in pieces, so the server's side holds none of it.
class HostileServer {
public:
    explicit HostileServer(size_t msgBytes) {
        server_.Post("/api/Login", [msgBytes](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/json", [msgBytes, sent = size_t(0)](
                                                                     size_t, httplib::DataSink& sink) mutable {
                static const std::string piece(64 * 1024, 'x');
                if (sent == 0) sink.write(R"({"retvalue":-1,"msg":")", 22);
                size_t n = std::min(piece.size(), msgBytes - sent);
                if (n > 0 && !sink.write(piece.data(), n)) return false;
                sent += n;
                if (sent >= msgBytes) {
                    sink.write("\"}", 2);
                    sink.done();
                }
                return true;
            });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HostileServer() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/Login"; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

struct Phone {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> screen = ui::ViewController::create();

    Phone() {
        base::Log::setConsole(false);
        base::DispatchQueue::markMainThread();
        base::Clock::shared().useReal();
        services::Reachability::setNetworkEnabled(true);
        window = ui::Window::create(ui::Screen::main().bounds());
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    ~Phone() {
        services::HttpClient::shared().cancelAll();
        window.reset();
        base::RunLoop::main().reset();
    }

    // The screen's way with a failed login: the server's text (or the transport error's) over
    // the window. Answers the processor time of the layout part.
    double showAndDraw(const std::string& text) {
        double start = threadMillis();
        showError(text);
        window->layoutIfNeeded();
        double laidOut = threadMillis();
        auto surface = ui::Renderer::render(*window, 2);
        benchmark::DoNotOptimize(surface->pixelAt(10, 10));
        return laidOut - start;
    }
};

void BM_HostileLoginAnswer(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0));
    HostileServer server(bytes);
    Phone phone;
    double mainMillis = 0, layoutMillis = 0;
    for (auto _ : state) {
        bool done = false;
        auto finish = [&](const std::string& text) {
            double start = threadMillis();
            layoutMillis = phone.showAndDraw(text);
            mainMillis = threadMillis() - start;
            done = true;
        };
        Tool::POST(server.url(), phone.screen->view(), {}, [&](const base::Json& answer) {
            finish(answer.value("msg", ""));
        }, [&](const AppError& error) { finish(error.localizedDescription); });
        base::RunLoop::main().runUntil([&] { return done; }, 600);
        state.counters["main_after_decode_ms"] = mainMillis;
        state.counters["layout_ms"] = layoutMillis;
        state.counters["rss_MiB"] = residentMiB();
    }
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_HostileLoginAnswer)
    ->Arg(200'000)
    ->Arg(services::HttpOptions::jsonAnswerBytes - 64)
    ->Arg(64 << 20)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// What a label does with such a run when nothing clips it first: wrapping, measured as a
// multi-line label measures.
void BM_WrapUnbrokenRun(benchmark::State& state) {
    auto label = ui::Label::create();
    label->setNumberOfLines(0);
    label->setFont(ui::Font::systemFont(13));
    label->setText(std::string(static_cast<size_t>(state.range(0)), 'x'));
    for (auto _ : state) benchmark::DoNotOptimize(label->sizeThatFits({238, 10000}));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WrapUnbrokenRun)->RangeMultiplier(4)->Range(2'000, 128'000)->Unit(benchmark::kMillisecond)->Complexity();

// One hostile field on a screen: the home's shop name and the profile's shop introduction as
// the login answer stored them, the order detail's contact and the statistics' four counts as
// their answers bring them. range(0) picks the field, range(1) is 1 for the long text (4,000,000
// characters; 1,000,000 for each count, which together fill an answer) and 0 for a normal one.
// Measured on the main thread (processor time): the screen shown with it, up to its first frame
// drawn; for the statistics also the automation's `back` (finding the item, the cube transition,
// waiting for stillness) and the frame after it. The request layer's decoding of the answer (on
// the main thread, measured apart on the same body) is not counted: it is the same whichever
// field holds the text. Peak resident memory from the screen's start.
enum class HostileField { homeShopName, profileShopBio, detailContact, statisticsCounts };

std::string detailAnswer(const std::string& consignee) {
    base::Json order = {{"oid", "1"},          {"osn", "SN1"},      {"name", "电池"},        {"consignee", consignee},
                        {"mobile", "13800000000"}, {"orderstate", 2}, {"buycount", 1},         {"shopprice", 120},
                        {"couponmoney", 0},    {"stageInfo", "一期"}, {"createtime", "2026-01-01 10:00"}, {"showimg", ""}};
    return base::Json{{"retvalue", 0}, {"msg", base::Json::array({order})}}.dump();
}

std::string statisticsAnswer(const std::string& count) {
    return base::Json{{"retvalue", 0},
                      {"msg", {{"dayCount", count}, {"weekCount", count}, {"monthCount", count}, {"allCount", count}}}}
        .dump();
}

void BM_HostileField(benchmark::State& state) {
    const auto field = static_cast<HostileField>(state.range(0));
    const bool hostile = state.range(1) != 0;
    const std::string text = hostile ? std::string(field == HostileField::statisticsCounts ? 1'000'000 : 4'000'000, '8')
                                     : std::string("老王面馆");
    std::string body;
    if (field == HostileField::detailContact) body = detailAnswer(text);
    if (field == HostileField::statisticsCounts) body = statisticsAnswer(text);
    LocalServer server;
    for (const char* path : {"/api/OrderId", "/api/KXShopSpreadUsersStatistics"})
        server.server().Post(path, [&body](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "application/json");
        });
    server.start();
    BenchPhone phone(server.baseURL());
    Session::shopname.set(field == HostileField::homeShopName ? text : "老王面馆");
    Session::shopbio.set(field == HostileField::profileShopBio ? text : "好吃");
    // The request layer's decoding of the same body, warm, as it runs before the screen's part.
    auto decode = [&body] {
        if (body.empty()) return 0.0;
        double start = threadMillis();
        benchmark::DoNotOptimize(base::JsonText::parse(body));
        return threadMillis() - start;
    };
    auto frame = [&phone] {
        phone.window->layoutIfNeeded();
        auto surface = ui::Renderer::render(*phone.window, 2);
        benchmark::DoNotOptimize(surface->pixelAt(10, 10));
    };
    ui::Automation automation;
    automation.setWindow(phone.window);
    automation.setBackImageName(StandardNavigationBar::backImageName);
    double showMillis = 0, backMillis = 0, decodeMillis = 0;
    for (auto _ : state) {
        decodeMillis = decode();
        resetPeakResident();
        double start = threadMillis();
        std::shared_ptr<ui::ViewController> screen;
        std::function<bool()> answered = [] { return true; };
        switch (field) {
            case HostileField::homeShopName: screen = MainViewController::create(); break;
            case HostileField::profileShopBio: screen = ziLiaoViewController::create(); break;
            case HostileField::detailContact: {
                auto detail = DetailOrderViewController::create();
                detail->setOId("1");
                answered = [detail] { return detail->detailModel() != nullptr; };
                screen = detail;
                break;
            }
            case HostileField::statisticsCounts: {
                auto statistics = DownLoadViewController::create();
                answered = [statistics] { return statistics->model() != nullptr; };
                screen = statistics;
                break;
            }
        }
        auto navigation = ui::NavigationController::create(ui::ViewController::create());
        navigation->pushViewController(screen, false);
        phone.show(navigation);
        base::RunLoop::main().runUntil(answered, 30);
        frame();
        showMillis = threadMillis() - start - decodeMillis;
        if (field == HostileField::statisticsCounts) {
            start = threadMillis();
            if (!automation.back().ok) state.SkipWithError("no back");
            frame();
            backMillis = threadMillis() - start;
        }
        state.counters["main_after_decode_ms"] = showMillis;
        if (field == HostileField::statisticsCounts) state.counters["back_ms"] = backMillis;
        state.counters["decode_ms"] = decodeMillis;
        state.counters["peak_MiB"] = peakSinceResetMiB();
        phone.window->setRootViewController(nullptr);
        base::RunLoop::main().runFor(0.05);
    }
}
BENCHMARK(BM_HostileField)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->ArgNames({"field", "long"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
