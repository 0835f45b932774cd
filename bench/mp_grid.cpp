// Routes per second of the grid path planner on a 256 x 256 grid of 1-pixel cells holding a maze (serpentine
// walls every fourth column with a gap at alternate ends, plus blocks scattered down the corridor middles),
// from corner to corner, in four and in eight directions; against a plain breadth-first search over the same
// cells with a separate visited array and a std::deque, entering the same route into a path, measured in the
// same run. The peer reads the grid's side at run time, as the planner does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "code/random.h"
#include "core/memory_manager.h"
#include "gameplay/gameplay_lifecycle.h"
#include "gameplay/mp_grid.h"
#include "gameplay/path.h"
#include "ratio_reporter.h"

namespace {

constexpr int kSide = 256;
constexpr int kBlocks = 600;

// The maze as forbidden flags, column-major like the planner's cells.
std::vector<char> Maze() {
  std::vector<char> blocked(static_cast<size_t>(kSide) * kSide, 0);
  for (int x = 2; x < kSide - 1; x += 4) {
    const bool gapAtBottom = (x / 4) % 2 == 0;
    for (int y = 0; y < kSide; ++y) {
      const bool gap = gapAtBottom ? y >= kSide - 3 : y < 3;
      if (!gap) blocked[static_cast<size_t>(x) * kSide + y] = 1;
    }
  }
  InitRandom(5);
  for (int i = 0; i < kBlocks; ++i) {
    const int x = static_cast<int>(QJRandom(kSide));
    const int y = static_cast<int>(QJRandom(kSide - 8)) + 4;  // keep the gaps open
    if (x % 4 == 0 && x < kSide - 4) blocked[static_cast<size_t>(x) * kSide + y] = 1;  // corridor middles
  }
  blocked[0] = blocked[blocked.size() - 1] = 0;
  return blocked;
}

void BM_PlannerRoute(benchmark::State& state) {
  MemoryManager::Init();
  const bool diagonal = state.range(0) != 0;
  const std::vector<char> blocked = Maze();
  const int g = Motion_Grid_Create(0, 0, kSide, kSide, 1, 1);
  for (int x = 0; x < kSide; ++x)
    for (int y = 0; y < kSide; ++y)
      if (blocked[static_cast<size_t>(x) * kSide + y]) Motion_Grid_AddCell(g, x, y);
  CPath path;
  for (auto _ : state) {
    const bool found = Motion_Grid_Path(g, &path, 0, 0, kSide - 1, kSide - 1, diagonal);
    if (!found) state.SkipWithError("no route");
    benchmark::DoNotOptimize(path.GetCount());
  }
  state.counters["points"] = path.GetCount();
  state.SetItemsProcessed(state.iterations());
  FINALIZE_Motion_Grid();
}

// The textbook search: distances in a separate array, a std::deque queue, the same neighbour and corner rules,
// the route walked back into a vector of points.
bool PlainRoute(const std::vector<char>& blocked, int side, bool diagonal, std::vector<CPathPoint>& route,
                CPath& path) {
  std::vector<int> dist(blocked.size(), 0);
  std::deque<int> queue;
  const int start = 0;
  const int goal = (side - 1) * side + (side - 1);
  auto open = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < side && y < side && !blocked[static_cast<size_t>(x) * side + y] &&
           dist[static_cast<size_t>(x) * side + y] == 0;
  };
  dist[start] = 1;
  queue.push_back(start);
  bool found = false;
  while (!queue.empty()) {
    const int cell = queue.front();
    queue.pop_front();
    if (cell == goal) {
      found = true;
      break;
    }
    const int x = cell / side, y = cell % side;
    const int next = dist[static_cast<size_t>(cell)] + 1;
    const bool l = open(x - 1, y), r = open(x + 1, y), u = open(x, y - 1), d = open(x, y + 1);
    const bool ld = open(x - 1, y + 1), lu = open(x - 1, y - 1), rd = open(x + 1, y + 1), ru = open(x + 1, y - 1);
    auto reach = [&](int nx, int ny) {
      dist[static_cast<size_t>(nx) * side + ny] = next;
      queue.push_back(nx * side + ny);
    };
    if (l) reach(x - 1, y);
    if (r) reach(x + 1, y);
    if (u) reach(x, y - 1);
    if (d) reach(x, y + 1);
    if (diagonal) {
      if (ld && l && d) reach(x - 1, y + 1);
      if (lu && l && u) reach(x - 1, y - 1);
      if (rd && r && d) reach(x + 1, y + 1);
      if (ru && r && u) reach(x + 1, y - 1);
    }
  }
  route.clear();
  if (!found) return false;
  auto centre = [&](int c) { return CPathPoint{c / side + 0.5f, c % side + 0.5f, 100.0f}; };
  static constexpr int kSteps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
  int cell = goal;
  route.push_back(centre(goal));
  while (cell != start) {
    const int x = cell / side, y = cell % side;
    const int want = dist[static_cast<size_t>(cell)] - 1;
    for (int k = 0; k < (diagonal ? 8 : 4); ++k) {
      const int nx = x + kSteps[k][0], ny = y + kSteps[k][1];
      if (nx >= 0 && ny >= 0 && nx < side && ny < side && dist[static_cast<size_t>(nx) * side + ny] == want) {
        cell = nx * side + ny;
        break;
      }
    }
    route.push_back(centre(cell));
  }
  std::reverse(route.begin(), route.end());
  path.Clear();
  path.AppendPoints(route.data(), static_cast<int>(route.size()));
  return true;
}

void BM_PlainRoute(benchmark::State& state) {
  const bool diagonal = state.range(0) != 0;
  MemoryManager::Init();
  const std::vector<char> blocked = Maze();
  volatile int side = kSide;
  std::vector<CPathPoint> route;
  CPath path;
  for (auto _ : state) {
    if (!PlainRoute(blocked, side, diagonal, route, path)) state.SkipWithError("no route");
    benchmark::DoNotOptimize(path.GetCount());
  }
  state.counters["points"] = path.GetCount();
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_PlannerRoute)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainRoute)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  for (const char* arg : {"0", "1"}) {
    const std::string planner = std::string("BM_PlannerRoute/") + arg;
    const std::string plain = std::string("BM_PlainRoute/") + arg;
    std::printf("%s directions: route time, planner / plain search with a deque, ratio %.3f\n",
                arg[0] == '1' ? "eight" : "four", reporter.Ratio(planner, plain));
  }
  return 0;
}
