// A hand drawn turned over what lies beneath it, as each frame of a swinging needle or a dragged hand
// draws it: the meter's hand and the protractor's, at one pixel a point (the image at twice its
// density, as a window on an ordinary display draws it) and at 3 (the image at four times), through a
// sweep of angles either side of upright and across the dial.
#include <benchmark/benchmark.h>

#include "platform/foundation/Files.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

#include <string>

namespace {

void turnedHand(benchmark::State& state, const char* stem) {
    const int scale = int(state.range(0));
    const int density = scale == 1 ? 2 : 4;
    const auto data = foundation::readFile(
        foundation::Paths::bundleResource(std::string(stem) + "_" + std::to_string(density) + "x.png"));
    if (!data) {
        state.SkipWithError("no image in the bundle");
        return;
    }
    const graphics::Image hand = graphics::Image::decode(*data, density);
    const graphics::Size size = hand.size();
    graphics::Context context = graphics::Context::bitmap({360, 360}, scale);
    context.setFillColor(graphics::Color::rgb255(40, 60, 50));
    context.fillRect({0, 0, 360, 360});
    int n = 0;
    for (auto _ : state) {
        // From 70 degrees left of upright to 70 right, in 64 steps.
        const double angle = -1.22 + (n++ % 64) * (2.44 / 63);
        context.saveState();
        context.translate(180, 330);
        context.rotate(angle);
        context.drawImage(hand, {-size.width / 2, -size.height, size.width, size.height});
        context.restoreState();
    }
}

void BM_TurnedMeterHand(benchmark::State& state) {
    turnedHand(state, "decibel_hand");
}
void BM_TurnedProtractorHand(benchmark::State& state) {
    turnedHand(state, "protractor_hand");
}
BENCHMARK(BM_TurnedMeterHand)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnedProtractorHand)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

} // namespace
