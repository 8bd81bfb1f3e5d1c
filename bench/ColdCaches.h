#pragma once
// For benchmarks of what the clock does once a second: between its seconds
// the clock sleeps and the machine runs other work, so each second finds its
// code and data out of the processor's caches.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace brontal::bench {

// Writes over more memory than the processor's caches hold, so that the
// next second finds the code and data of its drawing where a clock that
// slept a second finds them. Takes milliseconds: run it with the timing paused.
inline void EmptyTheCaches() {
    static std::vector<unsigned char> sweep(std::size_t{64} << 20);
    for (std::size_t i = 0; i < sweep.size(); i += 64) sweep[i] = static_cast<unsigned char>(sweep[i] + 1);
    benchmark::DoNotOptimize(sweep.data());
}

}  // namespace brontal::bench
