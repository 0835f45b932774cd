// Creating ds maps: the cost of a create must not grow with the number of maps already made. Creates 10,000
// and 100,000 maps through ds_map_create and prints the time ratio (linear cost gives about 10).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "data/ds_functions.h"
#include "data/ds_handles.h"
#include "ratio_reporter.h"

namespace {

void BM_CreateMaps(benchmark::State& state) {
  MemoryManager::Init();
  const int count = static_cast<int>(state.range(0));
  RValue result{};
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      result.kind = VALUE_UNDEFINED;
      F_DsMapCreate(result, nullptr, nullptr, 0, nullptr);
    }
    benchmark::DoNotOptimize(result.val);
    state.PauseTiming();
    FINALIZE_DataStructures();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_CreateMaps)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ratio = reporter.Ratio("BM_CreateMaps/100000", "BM_CreateMaps/10000");
  if (ratio > 0) std::printf("100,000 / 10,000 map creates time ratio = %.2f (linear: 10)\n", ratio);
  benchmark::Shutdown();
  return 0;
}
