#include "runner/step/game_step.h"

#include "core/timing.h"
#include "gfx/display_state.h"
#include "gfx/graphics_perf.h"
#include "gfx/render_state_manager.h"
#include "input/input_lifecycle.h"
#include "net/net_lifecycle.h"
#include "particle/particle_lifecycle.h"
#include "platform/platform_lifecycle.h"
#include "room/room.h"
#include "room/room_draw_frame.h"
#include "runner/async/async_dispatch.h"
#include "runner/collision/collision_pass.h"
#include "runner/event/event_perform.h"
#include "runner/instance/instance_animate.h"
#include "runner/instance/instance_pool.h"
#include "runner/run/run_state.h"
#include "runner/save/save_game.h"
#include "runner/step/event_pass.h"
#include "runner/step/step_passes.h"
#include "runner/step/update_active_lists.h"
#include "script/garbage_collector.h"

int64_t g_ZSL_LastTime = 0;
bool g_DoResizeEvent = false;

namespace {

// A named bar of the performance overlay around a part of the step.
class PerfMarker {
 public:
  PerfMarker(uint32_t colour, const char* label) { GraphicsPerf::Push(colour, label); }
  ~PerfMarker() { GraphicsPerf::Pop(); }
  PerfMarker(const PerfMarker&) = delete;
  PerfMarker& operator=(const PerfMarker&) = delete;
};

// Applies the deferred changes after a pass; true when a room change is pending and the step must end.
bool AfterPass() {
  UpdateActiveLists();
  return New_Room != ROOM_CHANGE_NONE;
}

void RemoveMarkedInstances() {
  if (Run_Room != nullptr) Run_Room->RemoveMarked();
}

struct InstanceSweep {
  bool anyTimeline = false;
  bool anyOnPath = false;
};

// Previous positions and animation of every active instance.
InstanceSweep PrepareInstances() {
  InstanceSweep found;
  if (Run_Room == nullptr) return found;
  // The instance kPrepareLookahead places on has its hot record fetched while this one is done (nothing
  // here changes a list).
  constexpr int kPrepareLookahead = 4;
  CInstance* ahead = Run_Room->m_Active.m_pFirst;
  for (int k = 0; k < kPrepareLookahead && ahead != nullptr; ++k) ahead = ahead->m_pNext;
  // The list is walked one link at a time, each read waiting for the one before; the instances made one after
  // another lie one after another in the pool and stand so in the list, so the lines 16 slots on
  // by address are asked for too, which are those the walk reaches then when the two orders agree.
  const size_t poolAhead = InstancePool_LookAheadBytes();
  for (CInstance* inst = Run_Room->m_Active.m_pFirst; inst != nullptr;) {
    CInstance* next = inst->m_pNext;
    inst->PrefetchWalkLines(poolAhead);
    if (ahead != nullptr) {
      ahead->PrefetchWalkLines();
      ahead = ahead->m_pNext;
    }
    inst->i_xprevious = inst->i_x;
    inst->i_yprevious = inst->i_y;
    if (CPathAndTimeline* record = inst->m_pPathAndTimeline) {
      record->i_pathpositionprevious = record->i_pathposition;
    }
    Instance_Animate(inst);
    if ((inst->m_InstFlags & INSTANCE_FLAG_TIMELINE_RUNNING) != 0) found.anyTimeline = true;
    if (inst->m_pPathAndTimeline != nullptr && inst->m_pPathAndTimeline->i_pathindex >= 0) found.anyOnPath = true;
    inst = next;
  }
  return found;
}

// Steps 7 to 23: everything under the "Update" marker. False when a room change ended the step.
bool UpdatePasses() {
  PerfMarker marker(0xFF0000FF, "Update");
  if (g_DoResizeEvent) {
    g_DoResizeEvent = false;
    RemoveMarkedInstances();
    Perform_Event_All(EVENT_DRAW, DRAW_WINDOW_RESIZE);
    RemoveMarkedInstances();
  }
  const InstanceSweep found = PrepareInstances();
  if (Run_Room != nullptr) Run_Room->UpdateLayers();
  HandleStep(STEP_BEGIN);
  if (AfterPass()) return false;
  ProcessNetworking();
  Steam_Process();
  if (AfterPass()) return false;
  if (found.anyTimeline) {
    HandleTimeLine();
    if (AfterPass()) return false;
  }
  HandleAlarm();
  if (AfterPass()) return false;
  HandleKeyboard();
  if (AfterPass()) return false;
  HandleJoystick();
  if (AfterPass()) return false;
  HandleMouse();
  if (AfterPass()) return false;
  HandleStep(STEP_NORMAL);
  if (AfterPass()) return false;
  const bool physicsMoved = HandleInstanceMovement(found.anyOnPath);
  if (AfterPass()) return false;
  HandleOther();
  if (AfterPass()) return false;
  HandleAsyncEvents();
  if (AfterPass()) return false;
  // The physics world reports its own contacts.
  if (!physicsMoved) {
    HandleCollision();
    if (AfterPass()) return false;
  }
  HandleStep(STEP_END);
  if (AfterPass()) return false;
  ParticleSystem_UpdateAll();
  return true;
}

}  // namespace

void DoAStep() {
  const int64_t now = Timing_Time();
  g_ZSL_DeltaTime = now - g_ZSL_LastTime;
  g_ZSL_LastTime = now;
  {
    PerfMarker marker(0xFF808080, "Garbage Collector");
    DoGenerationalGC();
  }
  // Without a window's GL state there is nothing to re-send.
  if (g_GraphicsInitialised) g_States.Force();
  Check_LoadGameState();
  {
    PerfMarker marker(0xFF00FF00, "IO&Wexo");
    IO_Start_Step();
    UpdateWexoFunctions();
  }
  if (!UpdatePasses()) return;
  {
    PerfMarker marker(0xFF00FFFF, "Draw");
    RemoveMarkedInstances();
    if (Draw_Automatic) {
      Draw_Room();
      UpdateActiveLists();
    }
  }
  {
    PerfMarker marker(0xFF008080, "Scroll");
    if (Run_Room != nullptr) Run_Room->ScrollBackground();
    UpdateActiveLists();
    // The frame counter wraps to 0 instead of overflowing (a saved or script-set value may be the largest).
    Cursor_Subimage = Cursor_Subimage == INT32_MAX ? 0 : Cursor_Subimage + 1;
  }
}

void Run_ResizeEvent(int, int) { g_DoResizeEvent = true; }

