// CStream appends against a std::vector of bytes in the same run (both grow by doubling), and the inflation
// of a compressed sub-stream read straight from its parent's buffer. After the runs the program prints the
// stream's time per append divided by the vector's.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "keep_value.h"

#include "core/console.h"
#include "core/memory_manager.h"
#include "core/stream.h"

namespace {
constexpr int kIntegers = 65536;
double g_streamTime = 0, g_vectorTime = 0;

void BM_StreamWriteInteger(benchmark::State& state) {
  MemoryManager::Init();
  for (auto _ : state) {
    CStream s(0);
    for (int i = 0; i < kIntegers; ++i) s.WriteInteger(i);
    benchmark::DoNotOptimize(s.GetMemory());
  }
  state.SetItemsProcessed(state.iterations() * kIntegers);
}

void BM_VectorAppendInteger(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<uint8_t> v;
    for (int i = 0; i < kIntegers; ++i) {
      uint8_t b[4];
      std::memcpy(b, &i, 4);
      v.insert(v.end(), b, b + 4);
    }
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * kIntegers);
}

void BM_ReadCompressedStream(benchmark::State& state) {
  MemoryManager::Init();
  CStream source(0);
  for (int i = 0; i < kIntegers; ++i) source.WriteInteger(i * 2654435761u);
  CStream parent(0);
  parent.WriteCompressedStream(&source);
  g_fInhibitDefaultOutput = true;  // the reader reports each sub-stream to the debug console
  for (auto _ : state) {
    parent.SetPosition(0);
    CStream* out = parent.ReadCompressedStream();
    KeepValue(out);
    if (out != nullptr) out->Free();
  }
  g_fInhibitDefaultOutput = false;
  state.SetBytesProcessed(state.iterations() * source.GetSize());
}

BENCHMARK(BM_StreamWriteInteger);
BENCHMARK(BM_VectorAppendInteger);
BENCHMARK(BM_ReadCompressedStream);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      if (run.benchmark_name() == "BM_StreamWriteInteger") g_streamTime = run.GetAdjustedRealTime();
      if (run.benchmark_name() == "BM_VectorAppendInteger") g_vectorTime = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (g_streamTime > 0 && g_vectorTime > 0) {
    std::printf("stream / vector append time ratio = %.2f\n", g_streamTime / g_vectorTime);
  }
  benchmark::Shutdown();
  return 0;
}
