#include "orders/oFormTableViewCell.h"

#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Reachability.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Surface.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// A good list answer of `count` orders numbered from `first`, with names of several lengths
// so that rows differ in height.
base::Json answerOf(int first, int count) {
    static const char* names[] = {"手机贴膜", "青柚手机电池更换套餐,原装品质电芯,当场检测,一小时取机",
                                  "会员专享:全年不限次贴膜卡(钢化膜/水凝膜任选),每次到店凭会员码使用,有效期一年"};
    base::Json rows = base::Json::array();
    for (int i = first; i < first + count; ++i)
        rows.push_back({{"oid", std::to_string(i)},
                        {"osn", "MV" + std::to_string(20260000 + i)},
                        {"name", names[i % 3]},
                        {"orderstate", 1 + i % 5},
                        {"shopprice", 100 + i % 700},
                        {"buycount", 1 + i % 3},
                        {"couponmoney", i % 2 ? 20 : 0},
                        {"stageInfo", "到店服务"},
                        {"showimg", "Image/shop/order_1.jpg"},
                        {"createtime", "2026-12-01 10:00:00"}});
    return {{"retvalue", 0}, {"msg", rows}};
}

// One order page, full screen in a key window, holding `orders` orders (already laid out once).
struct ShownPage {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<oFormTableViewCell> page;
    int next = 0;

    explicit ShownPage(int orders) {
        base::Log::setConsole(false);
        base::DispatchQueue::markMainThread();
        base::Clock::shared().useManual(0);
        // The page's requests go to a closed port: each stays out until the loop runs again, so
        // the bench answers it itself.
        services::Reachability::setNetworkEnabled(true);
        base::Bundle::main().setOverride("BackendBaseURL", "http://127.0.0.1:9");
        base::Bundle::main().setOverride("ReachabilityHost", "127.0.0.1");
        base::UserDefaults::standard().setString("token", "bench");
        window = ui::Window::create(ui::Screen::main().bounds());
        auto screen = ui::ViewController::create();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        page = oFormTableViewCell::create();
        page->setFrame(window->bounds());
        screen->view()->addSubview(page);
        page->setDate("");
        page->setIndentifierIndex(0);
        base::RunLoop::main().runFor(2);  // the delayed first request fails; its overlay goes
        append(orders);
        page->layoutIfNeeded();
    }
    ~ShownPage() {
        services::HttpClient::shared().cancelAll();
        window.reset();
        base::RunLoop::main().reset();
    }

    // A load-more, answered here before its request fails.
    void askMore() { page->list().loadMore(); }
    void answer(const base::Json& answer) {
        auto& list = page->list();
        if (list.pending()) list.answered(*list.pending(), answer);
    }
    void append(int count) {
        askMore();
        answer(answerOf(next, count));
        next += count;
    }
    void frame() {
        auto surface = ui::Renderer::render(*window, 2);
        benchmark::DoNotOptimize(surface->pixelAt(10, 10));
    }
};

// A load-more's good answer of 20 orders: decoded, appended, the list reloaded and the next
// frame drawn. The list grows by 20 each round.
void BM_AppendWindowOf20(benchmark::State& state) {
    ShownPage shown(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        shown.append(20);
        shown.page->layoutIfNeeded();
        shown.frame();
    }
    state.counters["orders at the end"] = shown.page->rowArray().size();
}
BENCHMARK(BM_AppendWindowOf20)->Arg(20)->Arg(10000)->Iterations(40)->Unit(benchmark::kMillisecond);

// A load-more's good answer of 20 orders, decoded, taken in, the list reloaded and the next
// frame drawn, with the first order's goods name `range(0)` bytes of plain words (0: the
// usual names). Goal: a 4 MiB name costs at most a frame (16.7 ms) more than a normal page.
// (Decoding is the request layer's, before the page sees the answer; it refuses answers over
// HttpOptions::jsonAnswerBytes.)
void BM_AppendWindowWithALongName(benchmark::State& state) {
    ShownPage shown(20);
    const size_t nameBytes = static_cast<size_t>(state.range(0));
    std::string longName;
    while (longName.size() < nameBytes) longName += "battery ";
    longName.resize(nameBytes);
    for (auto _ : state) {
        state.PauseTiming();
        base::Json answer = answerOf(shown.next, 20);
        if (nameBytes) answer["msg"][0]["name"] = longName;
        shown.askMore();
        state.ResumeTiming();
        shown.answer(answer);
        shown.next += 20;
        shown.page->layoutIfNeeded();
        shown.frame();
    }
}
BENCHMARK(BM_AppendWindowWithALongName)->Arg(0)->Arg(4 << 20)->Iterations(10)->Unit(benchmark::kMillisecond);

// One frame of scrolling in the loaded list: 40 points down and back, alternately.
void BM_ScrolledFrame(benchmark::State& state) {
    ShownPage shown(static_cast<int>(state.range(0)));
    auto table = shown.page->tableView();
    double middle = std::max(0.0, table->contentSize().height / 2 - table->bounds().height());
    bool down = false;
    for (auto _ : state) {
        down = !down;
        table->setContentOffset({0, middle + (down ? 40 : 0)});
        table->layoutIfNeeded();
        shown.frame();
    }
}
BENCHMARK(BM_ScrolledFrame)->Arg(20)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
