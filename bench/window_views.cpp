// The mouse of devices 0-9 converted to room coordinates through 8 defined views tiling a 640 x 480 window, once
// per step: picking the answering view from the highest index down and stopping at the first that answers,
// against converting each position through every view and choosing afterwards. Both data-file generations
// (argument 0 older, 1 newer with a camera per view). Prints naive / picking for each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "draw/camera.h"
#include "draw/camera_manager.h"
#include "draw/views_mouse.h"
#include "draw/window_views.h"
#include "gfx/display_state.h"
#include "gfx/graphics_state.h"
#include "input/mouse_position.h"
#include "ratio_reporter.h"
#include "room/room.h"
#include "runner/load/game_flags.h"

namespace {

// Views 0-7 in a 4 x 2 grid of 160 x 240 ports, each showing its own 160 x 240 part of a 2560 x 480 room.
struct Views {
  explicit Views(bool newer) {
    g_isVorn = newer;
    g_DeviceWidth = g_ClientWidth = g_ApplicationWidth = 640;
    g_DeviceHeight = g_ClientHeight = g_ApplicationHeight = 480;
    room.m_width = 2560;
    Run_Room = &room;
    GR_Window_Views_Clear();
    for (int i = 0; i < ROOM_VIEW_COUNT; ++i) {
      const float px = static_cast<float>((i % 4) * 160), py = static_cast<float>((i / 4) * 240);
      const float wx = static_cast<float>(i * 320);
      int camera = -1;
      if (newer) {
        CViewTW record;
        record.xview = wx;
        record.yview = py;
        record.wview = 160;
        record.hview = 240;
        camera = g_CM.CreateCameraFromView(&record)->GetID();
      }
      room.m_pViews[i]->visible = true;
      GR_Window_View_Define(i, px, py, 160, 240, wx, py, 160, 240, 0, -1, camera);
    }
    for (int d = 0; d < IO_MOUSE_DEVICES; ++d) {
      g_MousePosX[d] = 13 + d * 61;
      g_MousePosY[d] = 7 + d * 47;
    }
  }
  ~Views() {
    GR_Window_Views_Clear();
    g_CM.Clean();
    Run_Room = nullptr;
    g_isVorn = false;
  }
  CRoom room;
};

void BM_Picking(benchmark::State& state) {
  Views views(state.range(0) != 0);
  for (auto _ : state)
    for (int d = 0; d < IO_MOUSE_DEVICES; ++d) {
      benchmark::DoNotOptimize(GR_Window_Views_Mouse_Get_X(d));
      benchmark::DoNotOptimize(GR_Window_Views_Mouse_Get_Y(d));
    }
}

// Every position through every view, then the highest view whose room rectangle holds the result.
void BM_Naive(benchmark::State& state) {
  Views views(state.range(0) != 0);
  for (auto _ : state)
    for (int d = 0; d < IO_MOUSE_DEVICES; ++d)
      for (int axis = 0; axis < 2; ++axis) {
        int rx[ROOM_VIEW_COUNT] = {}, ry[ROOM_VIEW_COUNT] = {};
        int chosen = 0;
        for (int i = 0; i < ROOM_VIEW_COUNT; ++i) {
          GR_Window_View_Convert(i, g_MousePosX[d], g_MousePosY[d], rx[i], ry[i]);
          const CWindowView& v = g_WindowViews[i];
          if (v.viewX <= rx[i] && rx[i] < v.viewX + v.viewW && v.viewY <= ry[i] && ry[i] < v.viewY + v.viewH)
            chosen = i;
        }
        benchmark::DoNotOptimize(axis == 0 ? rx[chosen] : ry[chosen]);
      }
}

BENCHMARK(BM_Picking)->Arg(0)->Arg(1);
BENCHMARK(BM_Naive)->Arg(0)->Arg(1);
}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  std::printf("window views, mouse of 10 devices: naive / picking = %.2f (older), %.2f (newer)\n",
              reporter.Ratio("BM_Naive/0", "BM_Picking/0"), reporter.Ratio("BM_Naive/1", "BM_Picking/1"));
  return 0;
}
