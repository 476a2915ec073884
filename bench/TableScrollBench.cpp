// One frame of scrolling a grouped settings-like table on a phone screen at scale 2: the table moves
// by a few points, the rows in view are placed again (one may come in from the pool), and the window
// repaints what changed. The counter "repainted" is the share of the window that the frame repainted:
// only the table's part, never the bar above it.
#include <benchmark/benchmark.h>

#include "bench/ScrollFrame.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <string>

namespace {

struct Rows : ui::TableViewDataSource, ui::TableViewDelegate {
    static constexpr int kSections = 5, kRowsPerSection = 8;
    int numberOfSectionsInTableView(ui::TableView&) override { return kSections; }
    int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return kRowsPerSection; }
    double tableViewHeightForHeaderInSection(ui::TableView&, int section) override {
        return section ? 30 : 40;
    }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ui::IndexPath p) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, "row");
            auto back = ui::View::create();
            back->setBackgroundColor(graphics::Color::rgb255(60, 60, 70));
            cell->setBackgroundView(back);
            cell->textLabel()->setTextColor(graphics::Color::white());
            cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        }
        cell->textLabel()->setText("Setting " + std::to_string(p.section * kRowsPerSection + p.row + 1));
        cell->detailTextLabel()->setText(p.row % 2 ? "On" : "Decibel");
        return cell;
    }
};

struct Screen {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
};

Screen buildScrollingScreen() {
    ui::Screen screen({375, 667}, 2);
    ui::LayerContext::setCurrent(std::make_shared<ui::LayerContext>(screen));
    Screen s;
    s.window = ui::Window::create(screen);
    s.window->makeKeyAndVisible();
    s.window->setBackgroundColor(graphics::Color::black());
    auto bar = ui::View::create<ui::NavigationBar>({0, 0, 375, 44});
    auto item = ui::NavigationItem::create("Settings");
    bar->pushNavigationItem(item, false);
    s.window->addSubview(bar);
    s.table = ui::View::create<ui::TableView>({0, 44, 375, 623});
    s.table->setStyle(ui::TableViewStyle::Grouped);
    s.table->setBackgroundColor(graphics::Color::rgb255(30, 30, 35));
    s.table->setDataSource(s.rows);
    s.table->setDelegate(s.rows);
    s.window->addSubview(s.table);
    s.window->layoutTree();
    s.window->render(); // the first frame loads fonts and measures, as on screen
    return s;
}

void BM_TableScrollStep(benchmark::State& state) {
    Screen s = buildScrollingScreen();
    TableScroller scroller;
    double repainted = 0;
    for (auto _ : state) {
        scroller.frame(*s.window, *s.table);
        const graphics::Rect r = s.window->lastRenderedRect();
        repainted = r.width() * r.height() / (375.0 * 667);
    }
    state.counters["repainted"] = repainted;
    ui::LayerContext::setCurrent(nullptr);
}
BENCHMARK(BM_TableScrollStep)->Unit(benchmark::kMillisecond);

// The same screen repainted whole, for comparison.
void BM_TableFullRepaint(benchmark::State& state) {
    Screen s = buildScrollingScreen();
    for (auto _ : state) {
        ui::LayerContext::current().markAllDirty();
        s.window->render();
    }
    ui::LayerContext::setCurrent(nullptr);
}
BENCHMARK(BM_TableFullRepaint)->Unit(benchmark::kMillisecond);

} // namespace
