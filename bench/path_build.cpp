// Paths built one point at a time, as path_add_point and the potential-field planners build them: 2,000,
// 8,000 and 32,000 points appended to a straight open path (reading its length after each point, as the
// planner does) and to a smooth closed one. Each run builds the path from empty. The program prints the time
// growth for each fourfold of points (linear is 4; goal at most 5).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "ratio_reporter.h"

#include "core/memory_manager.h"
#include "gameplay/path.h"

namespace {

constexpr int kSizes[] = {2000, 8000, 32000};

void Build(benchmark::State& state, int kind, bool closed) {
  MemoryManager::Init();
  const int points = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CPath path;
    path.SetKind(kind);
    path.SetClosed(closed);
    float length = 0.0f;
    for (int i = 0; i < points; ++i) {
      // A winding route of legs a few units long.
      const float a = 0.01f * static_cast<float>(i);
      path.AddPoint(3.0f * static_cast<float>(i) + 20.0f * std::cos(a), 20.0f * std::sin(3.0f * a), 100.0f);
      length = path.GetPathLength();
    }
    benchmark::DoNotOptimize(length);
    benchmark::DoNotOptimize(path.GetInternalCount());
  }
  state.SetItemsProcessed(state.iterations() * points);
}

void BM_StraightPath(benchmark::State& state) { Build(state, 0, false); }
void BM_SmoothClosedPath(benchmark::State& state) { Build(state, 1, true); }

}  // namespace

BENCHMARK(BM_StraightPath)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothClosedPath)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  for (const char* name : {"BM_StraightPath", "BM_SmoothClosedPath"}) {
    for (int i = 1; i < 3; ++i) {
      const std::string more = std::string(name) + "/" + std::to_string(kSizes[i]);
      const std::string fewer = std::string(name) + "/" + std::to_string(kSizes[i - 1]);
      std::printf("%s: %d points take %.2f times the time of %d (linear is 4, goal <= 5)\n", name, kSizes[i],
                  reporter.Ratio(more, fewer), kSizes[i - 1]);
    }
  }
  return 0;
}
