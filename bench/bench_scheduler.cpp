// The scheduler under load: 10,000 pending delays and 1,000 intervals advanced through one
// second of virtual time, frame by frame as the app does.
#include <benchmark/benchmark.h>

#include "runtime/runtime.h"

namespace {

void BM_SchedulerSecond(benchmark::State& state) {
  std::int64_t fired = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto rt = std::make_unique<runtime::Runtime>();
    for (int i = 0; i < 10'000; ++i) {
      // Spread over 2 s, so half of them fall due inside the measured second.
      rt->delay(1 + (i * 7919) % 2000, [&fired] { ++fired; }, runtime::kAppScope);
    }
    for (int i = 0; i < 1'000; ++i) {
      rt->interval(10 + i % 990, [&fired] { ++fired; }, runtime::kAppScope);
    }
    state.ResumeTiming();
    for (int f = 0; f < runtime::kFrameRate; ++f) rt->step_frames(1);
    benchmark::DoNotOptimize(fired);
    state.PauseTiming();
    rt.reset();
    state.ResumeTiming();
  }
  state.counters["callbacks/s"] =
      benchmark::Counter(static_cast<double>(fired), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SchedulerSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
