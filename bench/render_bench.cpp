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

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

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

}  // namespace
