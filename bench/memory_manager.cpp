// Pooled MemoryManager::Alloc/Free of 16-, 32- and 64-byte blocks against malloc/free in the same run.
// Each iteration allocates a batch of blocks and frees them again; after the runs the program prints, per
// size, the pool's time per pair divided by malloc's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "keep_value.h"
#include "ratio_reporter.h"

#include "core/memory_manager.h"

namespace {
constexpr int kBatch = 64;

void BM_PoolAllocFree(benchmark::State& state) {
  MemoryManager::Init();
  const auto size = static_cast<size_t>(state.range(0));
  void* blocks[kBatch];
  for (auto _ : state) {
    for (void*& b : blocks) {
      b = MemoryManager::Alloc(size, MX_TAG, false);
      KeepValue(b);
    }
    for (void* b : blocks) MemoryManager::Free(b);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MallocFree(benchmark::State& state) {
  const auto size = static_cast<size_t>(state.range(0));
  void* blocks[kBatch];
  for (auto _ : state) {
    for (void*& b : blocks) {
      b = std::malloc(size);
      KeepValue(b);
    }
    for (void* b : blocks) std::free(b);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

BENCHMARK(BM_PoolAllocFree)->Arg(16)->Arg(32)->Arg(64);
BENCHMARK(BM_MallocFree)->Arg(16)->Arg(32)->Arg(64);

// Prints the usual table and keeps each run's time per iteration for the ratio.
class PoolRatioReporter : public CheckedReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    CheckedReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    for (const char* size : {"16", "32", "64"}) {
      auto pool = times_.find(std::string("BM_PoolAllocFree/") + size);
      auto sys = times_.find(std::string("BM_MallocFree/") + size);
      if (pool == times_.end() || sys == times_.end() || sys->second <= 0) continue;
      std::printf("%s-byte blocks: pool / malloc time ratio = %.2f\n", size, pool->second / sys->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};
}  // namespace

int main(int argc, char** argv) {
  PoolRatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  reporter.PrintRatios();
  return 0;
}
