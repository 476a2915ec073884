#pragma once
// Between two frames of a running window the display server, the other programs and the kernel run
// on the same cores: what a frame reads (its pictures, its views, its code) has then left the caches,
// and the frame pays for every byte it touches. A benchmark that draws frame after frame keeps all
// of it cached and weighs only instructions; this walks a buffer larger than the caches before each
// frame (untimed), so that a frame's cost includes the memory it moves.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

inline void evictCaches() {
    // 64 MiB: past the last-level cache of the machines these run on.
    static std::vector<std::uint64_t> buffer(std::size_t(8) << 20);
    for (std::size_t i = 0; i < buffer.size(); i += 8)
        buffer[i] += i;
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
}
