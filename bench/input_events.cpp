// The keyboard and mouse event passes of one step over 1,000 instances of 20 object types (every type
// steers with held arrow keys and fires on a pressed space; two also listen for mouse enter and leave):
// HandleKeyboard plus HandleMouse, which walk the per-event object lists, against a naive pass that asks
// every object's event map for each of the 248 key codes and each mouse event. Both run in the same program,
// which prints the ratio of their times at the end.
#include "input/input_events.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/memory_manager.h"
#include "event_world.h"
#include "input/input_lifecycle.h"
#include "input/io_state.h"
#include "input/mouse_position.h"
#include "ratio_reporter.h"
#include "runner/event/event.h"
#include "runner/object/object_lists.h"
#include "runner/object/object_load.h"
#include "runner/step/event_pass.h"

namespace {

constexpr int kObjects = 20;
constexpr int kInstancesPerObject = 50;
constexpr int kLeft = 37, kRight = 39, kSpace = 32;

EventWorld& TheWorld() {
  static EventWorld world(kObjects, kInstancesPerObject, 10.0f, [](CObjectTW* object, int i) {
    ListenTo(object, EVENT_KEYBOARD, kLeft);
    ListenTo(object, EVENT_KEYBOARD, kRight);
    ListenTo(object, EVENT_KEYPRESS, kSpace);
    if (i < 2) {
      ListenTo(object, EVENT_MOUSE, MOUSE_ENTER);
      ListenTo(object, EVENT_MOUSE, MOUSE_LEAVE);
    }
  });
  // The step's input: the left arrow held, space pressed, the left button held, the mouse at (105, 5).
  _IO_KeyDown[kLeft] = 1;
  _IO_KeyDown[kSpace] = _IO_KeyPressed[kSpace] = 1;
  _IO_ButtonDown[0] = 1;
  g_MousePosX[0] = 105;
  g_MousePosY[0] = 5;
  return world;
}

void BM_EventPassesWalkingTheLists(benchmark::State& state) {
  TheWorld();
  for (auto _ : state) {
    HandleKeyboard();
    HandleMouse();
  }
}
BENCHMARK(BM_EventPassesWalkingTheLists);

// Runs (type, number) on every live instance of every object whose event map has it.
void ProbeEveryObject(int type, int number, bool underMouseOnly = false) {
  const int64_t c = BeginEventPass();
  for (int i = 0; i < g_ObjectNumber; ++i) {
    CObjectTW* object = g_ObjectHash.Find(i);
    if (object == nullptr || object->GetEventRecursive(type, number) == nullptr) continue;
    for (CObjectInstanceNode* n = object->m_Instances.m_pFirst; n != nullptr;) {
      CObjectInstanceNode* next = n->m_pNext;
      CInstance* inst = n->m_pObj;
      if (!PassSkips(inst, c) && (!underMouseOnly || inst->Collision_Point(static_cast<float>(mousex),
                                                                           static_cast<float>(mousey), true)))
        Perform_Event(inst, inst, type, number);
      n = next;
    }
  }
}

void NaiveKeyboard() {
  bool held = false, pressed = false, released = false;
  for (int k = KEY_EVENT_FIRST_CODE; k < IO_KEY_CODES; ++k) {
    const bool down = IO_Key_Down(k) || IO_Key_Pressed(k);
    for (int i = 0; i < g_ObjectNumber; ++i) {
      CObjectTW* object = g_ObjectHash.Find(i);
      if (object == nullptr) continue;
      // Every object is asked about every code, whether or not the key is involved.
      const bool hasHeld = object->GetEventRecursive(EVENT_KEYBOARD, k) != nullptr;
      const bool hasPress = object->GetEventRecursive(EVENT_KEYPRESS, k) != nullptr;
      const bool hasRelease = object->GetEventRecursive(EVENT_KEYRELEASE, k) != nullptr;
      benchmark::DoNotOptimize(hasHeld || hasPress || hasRelease);
    }
    if (down) {
      ProbeEveryObject(EVENT_KEYBOARD, k);
      held = true;
      if (IO_Key_Pressed(k)) {
        ProbeEveryObject(EVENT_KEYPRESS, k);
        pressed = true;
      }
    }
    if (IO_Key_Released(k)) {
      ProbeEveryObject(EVENT_KEYRELEASE, k);
      released = true;
    }
  }
  ProbeEveryObject(EVENT_KEYBOARD, held ? 1 : 0);
  ProbeEveryObject(EVENT_KEYPRESS, pressed ? 1 : 0);
  ProbeEveryObject(EVENT_KEYRELEASE, released ? 1 : 0);
}

void NaiveMouse() {
  mousex = g_MousePosX[0];
  mousey = g_MousePosY[0];
  ProbeEveryObject(EVENT_MOUSE, MOUSE_LEFT_BUTTON, true);
  ProbeEveryObject(EVENT_MOUSE, MOUSE_GLOBAL_LEFT_BUTTON);
  // Enter and leave: every instance of every object with either event is tested and may raise one.
  for (int number : {MOUSE_ENTER, MOUSE_LEAVE}) ProbeEveryObject(EVENT_MOUSE, number, true);
}

void BM_EventPassesProbingEveryObject(benchmark::State& state) {
  TheWorld();
  for (auto _ : state) {
    NaiveKeyboard();
    NaiveMouse();
  }
}
BENCHMARK(BM_EventPassesProbingEveryObject);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ratio = reporter.Ratio("BM_EventPassesProbingEveryObject", "BM_EventPassesWalkingTheLists");
  if (ratio > 0) std::printf("probing every object / walking the lists = %.2f\n", ratio);
  benchmark::Shutdown();
  return 0;
}
