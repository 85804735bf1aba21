// What the tuner costs: one second of a low E string fed a frame (1/60 s) at a time, as the
// capture delivers it; the real-time budget is one second per second, on one core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "listening/Tuner.h"

namespace {

void BM_TunerOneSecondOfLowE(benchmark::State& state) {
    const int rate = Logic::PitchReader::kRate;
    std::vector<float> x(rate);
    for (int i = 0; i < rate; ++i) {
        double v = 0;
        for (int k = 1; k <= 8; ++k)
            v += std::sin(2 * 3.14159265358979 * 82.407 * k * i / rate) / k;
        x[size_t(i)] = float(0.1 * v);
    }
    for (auto _ : state) {
        Logic::Tuner tuner;
        for (size_t i = 0; i + 735 <= x.size(); i += 735)
            tuner.feed(x.data() + i, 735);
        benchmark::DoNotOptimize(tuner.reading().hz);
    }
    state.SetLabel("time per second of sound");
}
BENCHMARK(BM_TunerOneSecondOfLowE)->Unit(benchmark::kMillisecond);

}  // namespace
