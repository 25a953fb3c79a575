/*
 * Reaches screens through ScreenTour and the automation, then times only ui::Renderer::render on
 * the window, through renderMs(). transitionFrames taps the last step of a path and renders once
 * per virtual 60 Hz step while an activity is busy. firstRenders renders once after the path
 * settles. scrollFrames answers the order list with made-up rows and renders after each scroll
 * step. Each method leaves the screens it opened.
 */
#include "sim/RenderScenes.h"

#include "orders/oFormTableViewCell.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Activity.h"
#include "platform/ui/Automation.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/ViewFinder.h"
#include "platform/ui/Window.h"
#include "sim/ScreenTour.h"

#include <chrono>
#include <functional>
#include <memory>

namespace {

// The order page the person sees: the first one in the window's tree that is on screen.
std::shared_ptr<oFormTableViewCell> pageOnScreen(const std::shared_ptr<ui::View>& view, const ui::Rect& screen) {
    // Hidden subtrees are skipped. "On screen" is judged only by horizontal overlap in window
    // coordinates: with a screen spanning x 0..375, a page at 375..750 fails the test because 375
    // is not less than 375.
    if (!view || view->isHidden()) return nullptr;
    if (auto page = std::dynamic_pointer_cast<oFormTableViewCell>(view)) {
        auto r = page->convertRectTo(page->bounds(), nullptr);
        if (r.x() < screen.maxX() && r.maxX() > screen.x()) return page;
    }
    for (const auto& sub : view->subviews())
        if (auto page = pageOnScreen(sub, screen)) return page;
    return nullptr;
}

// `count` orders as the list answers them, numbered from `first`, names of three lengths.
base::Json ordersAnswer(int first, int count) {
    // i % 3 cycles the three names, so neighbouring rows get names of different lengths.
    static const char* names[] = {"手机贴膜", "澜星Max旗舰手机屏幕总成原厂更换服务(含贴膜、清洁与三十天质保)",
                                  "禾岚平板全面体检与系统优化"};
    base::Json rows = base::Json::array();
    // For example, ordersAnswer(0, 2) gives oids "100000" and "100001", orderstate 1 and 2, and
    // couponmoney 10 and then 0.
    for (int i = first; i < first + count; ++i)
        rows.push_back({{"oid", std::to_string(100000 + i)},
                        {"osn", "MB" + std::to_string(30000000 + i)},
                        {"name", names[i % 3]},
                        {"orderstate", 1 + i % 5},
                        {"shopprice", 99 + i % 600},
                        {"buycount", 1 + i % 4},
                        {"couponmoney", i % 3 ? 0 : 10},
                        {"stageInfo", "到店服务"},
                        {"createtime", "2026-06-15 12:00:00"}});
    // The rows sit under "msg", beside a retvalue of 0, in the form that list.answered() is handed
    // here.
    return {{"retvalue", 0}, {"msg", rows}};
}

}  // namespace

double RenderScenes::renderMs() {
    auto window = automation_.window();
    // Without a window the figure is 0, and it is still recorded as a frame.
    if (!window) return 0;
    auto start = std::chrono::steady_clock::now();
    ui::Renderer::render(*window, scale_);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::vector<double> RenderScenes::transitionFrames(const std::vector<std::string>& path, int times) {
    std::vector<double> frames;
    if (path.empty()) return frames;
    // Zero repetitions: the tour is used only for open() and leave().
    ScreenTour tour(automation_, scale_, 0);
    for (int i = 0; i < times; ++i) {
        size_t opened = 0;
        while (opened + 1 < path.size() && tour.open(path[opened])) ++opened;
        automation_.settle();
        auto window = automation_.window();
        ui::ViewFinder finder(window);
        // The final step is looked for only when every earlier step opened.
        auto match = opened + 1 == path.size() && window ? finder.find(path.back()) : ui::ViewFinder::Match{};
        if (match) {
            ui::TouchDispatcher(window).tap(finder.tapPoint(match.entry));
            // Pending work runs first, so the tap's handlers have started the transition before
            // the first timed frame.
            base::RunLoop::main().runPending();
            // Capped at 600 frames, which is 10 virtual seconds at frameSeconds.
            for (int n = 0; ui::Activity::isBusy() && n < 600; ++n) {
                frames.push_back(renderMs());
                base::RunLoop::main().runFor(frameSeconds);
            }
            automation_.settle();
            // The tapped screen is counted here so that the loop below backs out of it too.
            ++opened;
        }
        for (; opened > 0; --opened) tour.leave();
        // A missing target ends all passes; the frames gathered so far are kept.
        if (!match) break;
    }
    return frames;
}

std::vector<double> RenderScenes::firstRenders(const std::vector<std::string>& path, int times) {
    std::vector<double> renders;
    ScreenTour tour(automation_, scale_, 0);
    for (int i = 0; i < times; ++i) {
        size_t opened = 0;
        while (opened < path.size() && tour.open(path[opened])) ++opened;
        automation_.settle();
        if (opened == path.size()) renders.push_back(renderMs());
        for (; opened > 0; --opened) tour.leave();
        // Stops at the first pass that could not reach the screen, so the result can hold fewer
        // than `times` renders.
        if (renders.size() <= static_cast<size_t>(i)) break;
    }
    return renders;
}

std::vector<double> RenderScenes::scrollFrames(int orders, int frames) {
    std::vector<double> times;
    ScreenTour tour(automation_, scale_, 0);
    // When the screen does not open, nothing needs leaving and the result is empty.
    if (!tour.open("订单管理")) return times;
    automation_.settle();
    auto window = automation_.window();
    auto page = window ? pageOnScreen(window, window->bounds()) : nullptr;
    auto table = page ? page->tableView() : nullptr;
    if (table) {
        // A load-more answered here at once; the back end's own answer comes later and is dropped.
        auto& list = page->list();
        // The page's own request is answered on the spot with `orders` rows, so the table is
        // filled before any frame is timed.
        list.loadMore();
        if (list.pending()) list.answered(*list.pending(), ordersAnswer(0, orders));
        table->layoutIfNeeded();
        // The first render after loading is left out of the figures.
        renderMs();
        for (int i = 0; i < frames; ++i) {
            // Frame i scrolls the top to the bottom edge of row i % 1000; frame 1002, for example,
            // goes below row 2.
            auto row = table->rectForRow(ui::IndexPath{0, i % 1000});
            table->setContentOffset({0, row.maxY()});
            table->layoutIfNeeded();
            times.push_back(renderMs());
        }
    }
    // The screen is left even when no table was found, since open() succeeded.
    tour.leave();
    return times;
}
