// A read-out's glowing value drawn anew, as each frame of a dragged ruler does: a changing text in the
// LED face, into a screen turned a quarter, at the window's scale and at 2.
#include <benchmark/benchmark.h>

#include "platform/graphics/Context.h"
#include "platform/graphics/Text.h"
#include "platform/graphics/TextGlow.h"

#include <cmath>
#include <string>

namespace {

void BM_TurnedValueGlow(benchmark::State& state) {
    const double scale = double(state.range(0));
    graphics::Context context = graphics::Context::bitmap({120, 120}, scale);
    context.translate(100, 10);
    context.concat(graphics::AffineTransform::rotation(M_PI / 2));
    const graphics::Font font("MyLed-Digital", 20);
    const graphics::TextGlow glow{graphics::Color::rgb255(109, 160, 226), 5, 0.8};
    int n = 0;
    for (auto _ : state) {
        const std::string text = std::to_string(1000 + n++ % 2000).insert(2, ".");
        graphics::drawTextGlow(context, text, font, {0, 0, 56, 18}, graphics::LineBreakMode::TruncateTail,
                               graphics::TextAlignment::Right, glow);
        graphics::drawText(context, text, font, {0, 0, 56, 18}, graphics::LineBreakMode::TruncateTail,
                           graphics::TextAlignment::Right);
    }
}
BENCHMARK(BM_TurnedValueGlow)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
