// Camera lookups by id in a full 256-slot table: the active camera found through the lookup cache and a view
// camera found through the room camera list, against the scan of the table that finds the cameras at its end
// (two ids taken in turn, so that each lookup misses the cache). Prints scan / cache and scan / list.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "ratio_reporter.h"
#include "draw/camera.h"
#include "draw/camera_manager.h"
#include "room/room.h"
#include "room/room_cameras.h"

namespace {
constexpr int kSlots = 256;

// The table full, the running room's views holding cameras 200..207, camera 100 active.
struct Table {
  Table() {
    g_CM.Clean();
    for (int i = 0; i < kSlots; ++i) g_CM.CreateCamera();
    for (int i = 0; i < ROOM_VIEW_COUNT; ++i) room.m_pViews[i]->camera_id = 200 + i;
    Run_Room = &room;
    g_CM.StartRoom();
    g_CM.SetActiveCamera(100);
  }
  ~Table() {
    g_CM.EndRoom();
    g_CM.Clean();
    Run_Room = nullptr;
  }
  CRoom room;
};

void BM_Cache(benchmark::State& state) {
  Table table;
  const int active = g_CM.GetActiveCamera()->GetID();
  for (auto _ : state) benchmark::DoNotOptimize(g_CM.GetCamera(active));
}

void BM_RoomList(benchmark::State& state) {
  Table table;
  g_CM.GetCamera(100);  // the cache on another camera
  for (auto _ : state) benchmark::DoNotOptimize(g_CM.GetCamera(205));
}

void BM_Scan(benchmark::State& state) {
  Table table;
  int id = kSlots - 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(g_CM.GetCamera(id));
    id = id == kSlots - 1 ? kSlots - 2 : kSlots - 1;
  }
}

BENCHMARK(BM_Cache);
BENCHMARK(BM_RoomList);
BENCHMARK(BM_Scan);
}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  std::printf("camera lookup: scan / cache = %.2f, scan / list = %.2f\n", reporter.Ratio("BM_Scan", "BM_Cache"),
              reporter.Ratio("BM_Scan", "BM_RoomList"));
  return 0;
}
