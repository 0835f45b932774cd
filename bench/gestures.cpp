// One gesture step of a starting drag over 2,000 instances of 20 object types, half of them (10 types)
// listening for the drag's events, so the step builds the drag's target list by hit-testing 1,000 instances
// four times and then raises the drag start to the targets and globally; against the peer, the same step's
// plain mouse pass (held, pressed and released groups, enter and leave) without gestures. Both run in the
// same program, which prints the ratio of their times at the end.
#include "input/gestures.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "core/memory_manager.h"
#include "event_world.h"
#include "input/input_events.h"
#include "input/input_lifecycle.h"
#include "input/io_state.h"
#include "input/mouse_position.h"
#include "ratio_reporter.h"
#include "runner/event/event.h"
#include "runner/load/game_flags.h"
#include "runner/object/object_lists.h"
#include "runner/object/object_load.h"
#include "runner/step/event_pass.h"

namespace {

constexpr int kObjects = 20;
constexpr int kInstancesPerObject = 100;

EventWorld& TheWorld() {
  static EventWorld world(kObjects, kInstancesPerObject, 10.0f, [](CObjectTW* object, int i) {
    ListenTo(object, EVENT_MOUSE, MOUSE_LEFT_BUTTON);
    if (i % 2 == 0) {
      for (int n = ev_gesture_drag_start; n <= ev_gesture_flick; ++n) ListenTo(object, EVENT_GESTURE, n);
    }
  });
  // Device 0 holds the left button at (105, 5).
  _IO_ButtonDown[0] = 1;
  g_MousePosX[0] = 105;
  g_MousePosY[0] = 5;
  return world;
}

void BM_GestureStepOfAStartingDrag(benchmark::State& state) {
  TheWorld();
  g_isVorn = true;
  int64_t now = 0;
  for (auto _ : state) {
    // A drag made in the step before gets its first update: the target list and the drag start.
    g_Gestures.Append(new CGestureDrag(0, 105, 5, now));
    HandleGesturesAt(now += 16000);
    CleanGestures();
  }
  g_TouchActions.DeleteAll();
  g_isVorn = false;
}
BENCHMARK(BM_GestureStepOfAStartingDrag);

void BM_PlainMousePass(benchmark::State& state) {
  TheWorld();
  g_isVorn = false;
  for (auto _ : state) HandleMouse();
}
BENCHMARK(BM_PlainMousePass);

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  const double ratio = reporter.Ratio("BM_GestureStepOfAStartingDrag", "BM_PlainMousePass");
  if (ratio > 0) std::printf("gesture step of a starting drag / plain mouse pass = %.2f\n", ratio);
  return 0;
}
