#include "net/Overlay.h"
#include "net/Tool.h"

#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Reachability.h"
#include "platform/ui/Label.h"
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

}  // namespace
