// What the overlay's timing blocks cost while the overlay is hidden: a frame of 1,000 Push/Pop pairs around a
// tiny piece of work against the same frame without profiler calls, and, for scale, the same frame with the
// chart shown (every block recorded, two clock reads each). Prints the ratios at the end.
#include "gfx/graphics_perf.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "ratio_reporter.h"

namespace {

constexpr int kPairs = 1000;

__attribute__((noinline)) void Work(int64_t* sum, int i) {
  *sum += i;
  benchmark::DoNotOptimize(*sum);
}

// One frame's bracket; without a GL context the shown chart builds nothing, so the frame's end costs the
// same in every run.
void RunFrame(benchmark::State& state, uint8_t flags, bool profiled) {
  GraphicsPerf::ms_DisplayFlags = flags;
  int64_t sum = 0;
  for (auto _ : state) {
    GraphicsPerf::BeginFrame();
    for (int i = 0; i < kPairs; ++i) {
      if (profiled) GraphicsPerf::Push(0xFF0000FFu, "Update");
      Work(&sum, i);
      if (profiled) GraphicsPerf::Pop();
    }
    GraphicsPerf::EndFrame();
  }
  GraphicsPerf::ms_DisplayFlags = 0;
}

void BM_FrameOverlayHidden(benchmark::State& state) { RunFrame(state, 0, true); }
BENCHMARK(BM_FrameOverlayHidden);
void BM_FrameWithoutProfiler(benchmark::State& state) { RunFrame(state, 0, false); }
BENCHMARK(BM_FrameWithoutProfiler);
void BM_FrameChartShown(benchmark::State& state) { RunFrame(state, GraphicsPerf::DISPLAY_OVERLAY, true); }
BENCHMARK(BM_FrameChartShown);

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  const double hidden = reporter.Ratio("BM_FrameOverlayHidden", "BM_FrameWithoutProfiler");
  const double shown = reporter.Ratio("BM_FrameChartShown", "BM_FrameWithoutProfiler");
  if (hidden > 0) std::printf("1,000 Push/Pop pairs, overlay hidden / no profiler calls = %.3f\n", hidden);
  if (shown > 0) std::printf("1,000 Push/Pop pairs, chart shown / no profiler calls = %.3f\n", shown);
  return 0;
}
