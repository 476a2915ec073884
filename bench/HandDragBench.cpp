// One frame of the ruler and of the protractor while the hand is dragged without pause, as the
// side-by-side comparison with the meter drags it: the finger moves a step a frame along the same
// paths (window points of the iPhone 6 class, at one pixel a point, as a window shows it), to and fro,
// on whole pixels, and the frame draws what moved. The counter "repainted" is the share of the window a
// frame repainted, "text parts" how many parts of a frame a read-out's value was painted in over its
// kept screen, without the walk, and "walks" how many walks of the tree a frame took.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "bench/ColdCaches.h"
#include "bench/MeterWindow.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Touch.h"
#include "tools/protractor/ProtractorViewController.h"
#include "tools/ruler/RulerView.h"
#include "tools/ruler/RulerViewController.h"

namespace {

using graphics::Point;

// N + 1 points on a line, or on an arc about (cx, cy) from angle a1 to a2 in degrees, each on a whole
// pixel, as a pointer reports a finger (and as xdotool moves it in the comparison).
Point onPixel(double x, double y) {
    return {std::floor(x), std::floor(y)};
}
void addLine(std::vector<Point>& path, Point from, Point to, int n) {
    for (int i = 0; i <= n; ++i)
        path.push_back(onPixel(from.x + (to.x - from.x) * i / n, from.y + (to.y - from.y) * i / n));
}
void addArc(std::vector<Point>& path, Point c, double r, double a1, double a2, int n) {
    for (int i = 0; i <= n; ++i) {
        const double a = (a1 + (a2 - a1) * i / n) * std::acos(-1.0) / 180;
        path.push_back(onPixel(c.x + r * std::cos(a), c.y + r * std::sin(a)));
    }
}

// Drags along the whole path, a step a frame (not inlined, so that a profile can leave it out).
template <class Tool> [[gnu::noinline]] void sweepOnce(Tool& tool, const std::vector<Point>& path, double& t) {
    for (const Point& p : path) {
        t += 1.0 / 60;
        tool.window->sendTouch({1, ui::TouchPhase::Moved, p, t});
        tool.frameAt(t);
    }
}

// One counted frame: the finger a step further, and the frame drawn. Not inlined, and returning from
// its own body rather than jumping on into the frame's, so that a profile can count the frames by it
// alone (callgrind --toggle-collect='*dragStep*').
template <class Tool> [[gnu::noinline]] void dragStep(Tool& tool, Point p, double t) {
    tool.window->sendTouch({1, ui::TouchPhase::Moved, p, t});
    tool.frameAt(t);
    benchmark::DoNotOptimize(tool.window->surface());
}

// The path is laid once the screen is up: it may start where the hand is. `beforeFrame`, when given,
// runs before each counted frame, its cost left out of the count; `afterAll` after the last.
template <class Controller, class Path>
void dragFrames(benchmark::State& state, const Path& lay,
                const std::function<void(Controller&)>& beforeFrame = {},
                const std::function<void(Controller&)>& afterAll = {}) {
    ToolWindow<Controller> tool("iphone6", 1);
    std::vector<Point> path = lay(*tool.controller->toolView());
    // To and fro.
    for (std::size_t i = path.size(); i-- > 0;)
        path.push_back(path[i]);
    double t = 0;
    tool.window->sendTouch({1, ui::TouchPhase::Began, path.front(), t});
    // Once to and fro before the count: a live drag goes over the same path again and again, and what
    // its frames keep (the read-outs' texts) is in place after the first sweep.
    sweepOnce(tool, path, t);
    std::size_t step = 0;
    double repainted = 0;
    const auto textPartsBefore = ui::Renderer::liveTextPartsPainted();
    const auto walksBefore = ui::Renderer::walksPainted();
    for (auto _ : state) {
        if (beforeFrame) {
            state.PauseTiming();
            beforeFrame(*tool.controller);
            state.ResumeTiming();
        }
        t += 1.0 / 60;
        dragStep(tool, path[step], t);
        step = (step + 1) % path.size();
        for (const auto& r : tool.window->lastRenderedRects())
            repainted += r.width() * r.height();
    }
    const graphics::Rect window = tool.window->bounds();
    state.counters["repainted"] = repainted / (double(state.iterations()) * window.width() * window.height());
    state.counters["text parts"] =
        double(ui::Renderer::liveTextPartsPainted() - textPartsBefore) / double(state.iterations());
    state.counters["walks"] = double(ui::Renderer::walksPainted() - walksBefore) / double(state.iterations());
    if (afterAll)
        afterAll(*tool.controller);
    tool.window->sendTouch({1, ui::TouchPhase::Ended, path[step], t});
}

// From the hand down the window and up again past where it started.
std::vector<Point> rulerPath(const ui::View& screen) {
    const auto& hand = *static_cast<const RulerView&>(screen).handView();
    const Point start = hand.convertPointToView({hand.bounds().midX(), hand.bounds().midY()}, nullptr);
    std::vector<Point> path;
    addLine(path, start, {start.x, 560}, 40);
    addLine(path, {start.x, 560}, {start.x, 120}, 60);
    return path;
}
// "text KiB": what the read-outs keep of the values a drag shows, once it has gone to and fro.
void BM_RulerHandDragFrame(benchmark::State& state) {
    dragFrames<RulerViewController>(state, rulerPath, {}, [&state](RulerViewController& controller) {
        const auto& screen = static_cast<const RulerView&>(*controller.toolView());
        state.counters["text KiB"] =
            double(screen.valueLabel(0)->keptTextBytes() + screen.valueLabel(1)->keptTextBytes()) / 1024;
    });
}
// The same frames, each after a frame's sleep (not timed), as the app draws them: with what other
// programs ran meanwhile in the caches.
void BM_RulerHandDragFrameAfterSleep(benchmark::State& state) {
    dragFrames<RulerViewController>(state, rulerPath, [](RulerViewController&) {
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
    });
}
// The same frames as the drag's first sweep shows them: each value is new to its read-out, whose
// picture of it is drawn first. (The read-outs' colours change by a level between frames, which drops
// the pictures they keep.)
void BM_RulerHandDragNewTextFrame(benchmark::State& state) {
    int turn = 0;
    dragFrames<RulerViewController>(state, rulerPath, [&turn](RulerViewController& controller) {
        const auto& screen = static_cast<const RulerView&>(*controller.toolView());
        turn = 1 - turn;
        for (int r = 0; r < 2; ++r)
            screen.valueLabel(r)->setTextColor(graphics::Color::rgb255(109, 160, 226 - turn));
    });
}
// The same frames, each with cold caches (bench/ColdCaches.h).
void BM_RulerHandDragFrameCold(benchmark::State& state) {
    dragFrames<RulerViewController>(state, rulerPath, [](RulerViewController&) { evictCaches(); });
}
// About the scale's centre, the middle of the window's left edge.
std::vector<Point> protractorPath(const ui::View&) {
    std::vector<Point> path;
    addArc(path, {17, 333}, 260, 0, 75, 30);
    addArc(path, {17, 333}, 260, 75, -75, 60);
    return path;
}
void BM_ProtractorHandDragFrame(benchmark::State& state) {
    dragFrames<ProtractorViewController>(state, protractorPath);
}
void BM_ProtractorHandDragFrameCold(benchmark::State& state) {
    dragFrames<ProtractorViewController>(state, protractorPath,
                                         [](ProtractorViewController&) { evictCaches(); });
}
BENCHMARK(BM_RulerHandDragFrame)->Unit(benchmark::kMicrosecond);
// One whole sweep to and fro (the path's 102 points each way), each frame after a frame's sleep.
BENCHMARK(BM_RulerHandDragFrameAfterSleep)->Iterations(2 * 102)->Unit(benchmark::kMicrosecond);
// The same frames over three whole sweeps, for callgrind: a count that stops mid-sweep weighs the path's
// parts unevenly from one run to the next.
BENCHMARK(BM_RulerHandDragFrameCold)->Iterations(3 * 2 * 102)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RulerHandDragFrame)->Name("BM_RulerHandDragCountedFrames")->Iterations(3 * 2 * 102)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RulerHandDragNewTextFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProtractorHandDragFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProtractorHandDragFrameCold)->Iterations(3 * 2 * 92)->Unit(benchmark::kMicrosecond);
// Three whole sweeps to and fro (the path's 92 points each way), for callgrind: a count that stops
// mid-sweep weighs the path's angles unevenly from one run to the next.
BENCHMARK(BM_ProtractorHandDragFrame)
    ->Name("BM_ProtractorHandDragCountedFrames")
    ->Iterations(3 * 2 * 92)
    ->Unit(benchmark::kMicrosecond);

} // namespace
