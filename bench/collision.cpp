// The collision pass with N moving instances of two object types that collide with each other: tree mode,
// pair-list mode and a brute-force all-pairs pass, run side by side for N = 100, 1,000 and 5,000; and rect
// searches of the collision tree against a linear scan of the boxes. The program prints the ratios at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "collision_world.h"
#include "ratio_reporter.h"
#include "runner/collision/collision.h"
#include "runner/collision/collision_pass.h"
#include "runner/instance/instance.h"

namespace {

void BM_PassTreeMode(benchmark::State& state) {
  CollisionWorld world(static_cast<int>(state.range(0)), true);
  for (auto _ : state) {
    world.Move();
    HandleCollision();
  }
}
void BM_PassPairListMode(benchmark::State& state) {
  CollisionWorld world(static_cast<int>(state.range(0)), false);
  for (auto _ : state) {
    world.Move();
    HandleCollision();
  }
}
// Every unordered pair of instances of the two types tested, no structure at all.
void BM_PassBruteForce(benchmark::State& state) {
  CollisionWorld world(static_cast<int>(state.range(0)), false);
  for (auto _ : state) {
    world.Move();
    int hits = 0;
    for (size_t i = 0; i < world.instances.size(); ++i)
      for (size_t j = i + 1; j < world.instances.size(); ++j)
        if (world.instances[i]->i_objectindex != world.instances[j]->i_objectindex &&
            world.instances[i]->Collision_Instance(world.instances[j], true))
          ++hits;
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_PassTreeMode)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassPairListMode)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassBruteForce)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

bool Count(CInstance*, void* user) {
  ++*static_cast<int*>(user);
  return true;
}

// 100 searches with 64 x 64 rects at random places over N still instances, each search given to `count`.
template <typename Count>
void RectSearches(benchmark::State& state, Count count) {
  CollisionWorld world(static_cast<int>(state.range(0)), true);
  UpdateTree();
  for (auto _ : state) {
    int found = 0;
    for (int q = 0; q < 100; ++q) {
      const int x = static_cast<int>(world.Coordinate()), y = static_cast<int>(world.Coordinate());
      found += count(world, x, y);
    }
    benchmark::DoNotOptimize(found);
  }
}
void BM_RectSearchTree(benchmark::State& state) {
  RectSearches(state, [](CollisionWorld&, int x, int y) {
    int found = 0;
    const int min[2] = {x, y}, max[2] = {x + 64, y + 64};
    g_tree->Search(min, max, Count, &found);
    return found;
  });
}
// The same searches as a scan over every instance's box.
void BM_RectSearchLinear(benchmark::State& state) {
  RectSearches(state, [](CollisionWorld& world, int x, int y) {
    int found = 0;
    for (CInstance* inst : world.instances) {
      const InstanceBBox& b = inst->i_bbox;
      if (b.left <= x + 64 && x <= b.right && b.top <= y + 64 && y <= b.bottom) ++found;
    }
    return found;
  });
}
BENCHMARK(BM_RectSearchTree)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RectSearchLinear)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%8s %22s %22s %24s\n", "N", "pair-list / tree", "brute force / tree", "linear scan / tree search");
  for (const char* n : {"100", "1000", "5000"}) {
    const std::string suffix = std::string("/") + n;
    std::printf("%8s %22.2f %22.2f %24.2f\n", n, reporter.Ratio("BM_PassPairListMode" + suffix, "BM_PassTreeMode" + suffix),
                reporter.Ratio("BM_PassBruteForce" + suffix, "BM_PassTreeMode" + suffix),
                reporter.Ratio("BM_RectSearchLinear" + suffix, "BM_RectSearchTree" + suffix));
  }
  benchmark::Shutdown();
  return 0;
}
