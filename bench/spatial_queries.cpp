// Command_CollisionRectangle over N = 1,000 and 10,000 still instances: the tree path against the scan path
// of the same queries (100 rects of 64 x 64 at random places per iteration, every hit listed). The program
// prints the ratio at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "collision_world.h"
#include "data/ds_list.h"
#include "ratio_reporter.h"
#include "runner/collision/spatial_queries.h"

namespace {

void RectangleQueries(benchmark::State& state, bool treeMode) {
  CollisionWorld world(static_cast<int>(state.range(0)), treeMode);
  UpdateTree();
  for (auto _ : state) {
    CDS_List hits;
    for (int q = 0; q < 100; ++q) {
      const float x = world.Coordinate(), y = world.Coordinate();
      Command_CollisionRectangle(nullptr, x, y, x + 64, y + 64, 0, true, false, &hits);
    }
    benchmark::DoNotOptimize(hits.Size());
  }
}
void BM_CollisionRectangleTree(benchmark::State& state) { RectangleQueries(state, true); }
void BM_CollisionRectangleScan(benchmark::State& state) { RectangleQueries(state, false); }
BENCHMARK(BM_CollisionRectangleTree)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollisionRectangleScan)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* n : {"1000", "10000"}) {
    const std::string suffix = std::string("/") + n;
    std::printf("N = %s: scan / tree = %.2f\n", n,
                reporter.Ratio("BM_CollisionRectangleScan" + suffix, "BM_CollisionRectangleTree" + suffix));
  }
  benchmark::Shutdown();
  return 0;
}
