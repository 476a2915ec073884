// The microphone's input callback on one 1,024-frame buffer (23 ms of sound at 44.1 kHz), against the
// same arithmetic with a logarithm for every sample.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/CaptureSource.h"
#include "platform/media/MicrophoneInput.h"
#include "tools/decibel/DecibelBufferLevel.h"
#include "tools/decibel/DecibelCore.h"

namespace {

// The fixed seed 5 gives every run and every benchmark the same 1,024 samples. They are uniform in
// ±2^22 (±4,194,304), inside a 32-bit int.
std::vector<std::int32_t> noiseBlock() {
    std::mt19937 random(5);
    std::uniform_int_distribution<std::int32_t> d(-(1 << 22), 1 << 22);
    std::vector<std::int32_t> block(1024);
    for (auto& x : block)
        x = d(random);
    return block;
}

// A source that delivers only when the benchmark says so.
class ManualSource : public media::CaptureSource {
public:
    // Keeps the engine's callback so the benchmark loop can call it directly. stop() drops it.
    bool start(Deliver deliver) override {
        mDeliver = std::move(deliver);
        return true;
    }
    void stop() override { mDeliver = nullptr; }
    Deliver mDeliver;
};

void BM_DecibelInputCallback(benchmark::State& state) {
    // A main run loop on a virtual clock has to be in place before the engine starts.
    foundation::RunLoop::setMain(
        std::make_shared<foundation::RunLoop>(std::make_shared<foundation::VirtualClock>()));
    ManualSource* source = nullptr;
    // The factory records the raw pointer of the source it makes. This only works if
    // startDecibel() asks the facility for a source and calls start(); otherwise source stays
    // null.
    media::microphoneFacility().choose([&source] {
        auto s = std::make_shared<ManualSource>();
        source = s.get();
        return s;
    });
    auto engine = DecibelCore::sharedInstance();
    engine->startDecibel();
    const auto block = noiseBlock();
    for (auto _ : state)
        source->mDeliver(block.data(), block.size());
    benchmark::DoNotOptimize(engine->currentValue());
    // The engine is destroyed before the microphone facility and the run loop are reset.
    DecibelCore::destroyInstance();
    media::microphoneFacility().choose(nullptr);
    foundation::RunLoop::setMain(nullptr);
    // Items are samples, 1,024 per iteration.
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_DecibelInputCallback);

void BM_LevelWithALogarithmPerSample(benchmark::State& state) {
    const auto block = noiseBlock();
    for (auto _ : state) {
        double sum = 0, best = -40, level = 0;
        for (std::int32_t x : block) {
            sum = sum * 0.999 + std::fabs(double(x)) * 0.001;
            // log10 of a zero sum gives -infinity, which isfinite filters out. For a first sample
            // of 1,000, sum is 1 and level is -40, which does not beat the starting best of -40.
            level = 20.0 * std::log10(sum) - 40.0;
            if (std::isfinite(level) && level > best)
                best = level;
        }
        benchmark::DoNotOptimize(level);
        benchmark::DoNotOptimize(best);
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_LevelWithALogarithmPerSample);

void BM_MeasureDecibelBuffer(benchmark::State& state) {
    const auto block = noiseBlock();
    for (auto _ : state)
        benchmark::DoNotOptimize(measureDecibelBuffer(block.data(), block.size()));
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MeasureDecibelBuffer);

} // namespace
