/*
 * Runs one game frame per MainLoop_Process call and controls the run state. A frame resets
 * per-frame memory, paces itself through DecideFramePacing and a wait when room-speed sync is on,
 * counts frames into Fps and ticks sound. Unless paused, it then does a step, renders and acts on
 * a pending room change. The return value is the speed for the next frame. MainLoop_Init, called
 * from Run_Start, sets the clock that the first FrameElapsed measures against. Run_Pause, Run_Step
 * and Run_Stop work through the Run_Running and Run_Paused flags this loop reads.
 */
#include "runner/run/main_loop.h"

#include "audio/audio_lifecycle.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/string_nursery.h"
#include "core/timing.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/graphics_perf.h"
#include "input/input_lifecycle.h"
#include "input/io_state.h"
#include "net/debugger.h"
#include "net/net_lifecycle.h"
#include "net/profiler.h"
#include "room/room.h"
#include "runner/load/game_flags.h"
#include "runner/run/run_state.h"
#include "runner/run/startup_flags.h"
#include "runner/save/save_game.h"
#include "runner/step/game_step.h"
#include "runner/step/profile_node.h"

bool g_bRoomSpeedSync = true;
bool g_UseSleepTiming = false;
bool g_ForceSleepTiming = false;
double g_DisplayRefresh = 60.0;
int32_t g_DoReset = 0;
int32_t g_RoomSpeed = 60;
int32_t g_SyncInterval = 1;
int64_t g_LastFrameTime = 0;
FrameCounter g_FrameCounter;
std::string g_pExecuteGame;
std::string g_pExitGame;
std::string g_pNextSaveDirectory;
std::string g_pPrevSaveDirectory;

namespace {

// What the frame returns: the game timer's whole frames per second (layer model) or the room speed.
int NextSpeed() {
  // In the layer model the game timer's rate is returned as a whole number. With no room the speed
  // is 60, and a room speed of zero or less is written back as 1.
  if (g_isVorn) return static_cast<int>(g_GameTimer.GetFPS());
  if (Run_Room == nullptr) return 60;
  if (Run_Room->m_speed <= 0) Run_Room->m_speed = 1;
  return Run_Room->m_speed;
}

// Acts on the pending room change; false when the game stopped.
bool ChangeRoom(bool notifyDebugger) {
  // Any value other than the named cases is taken as a room index to switch to.
  switch (New_Room) {
    case ROOM_CHANGE_NONE:
      return true;
    case ROOM_CHANGE_END_GAME:
    case ROOM_CHANGE_STOP:
      Run_Running = false;
      return false;
    case ROOM_CHANGE_RESTART:
      Run_EndGame();
      GamePadRestart();
      if (notifyDebugger) Debug_RestartedTarget();
      StartGame();
      return true;
    case ROOM_CHANGE_LOAD:
      // A load request is cleared before loading and clears pending input; the other cases leave
      // New_Room to the calls they make.
      New_Room = ROOM_CHANGE_NONE;
      IO_Clear();
      Command_LoadGame(Load_GameName != nullptr ? Load_GameName->get() : "");
      return true;
    default:
      SwitchRoom(New_Room);
      return true;
  }
}

}  // namespace

int MainLoop_Process() {
  NurseryReset();
  g_Profiler.BeginFrame();
  MemoryManager::Memory_Tick();

  const int64_t now = Timing_Time();
  FramePacingInput in;
  in.layerModel = g_isVorn;
  if (g_isVorn) g_GameTimer.Update();
  in.timerFrameRate = g_GameTimer.frameRate;
  in.timerFps = g_GameTimer.GetFPS();
  in.hasRoom = Run_Room != nullptr;
  // In the legacy model a non-positive room speed is corrected in the room itself before being
  // read, matching NextSpeed.
  if (Run_Room != nullptr && !g_isVorn && Run_Room->m_speed <= 0) Run_Room->m_speed = 1;
  in.roomSpeed = Run_Room != nullptr ? Run_Room->m_speed : 0;
  in.spent = FrameElapsed(g_LastFrameTime, now);
  // The profiler's own cost in the last frame is not the game's: it does not shorten the wait.
  if (g_bProfile) in.spent -= g_ProfileCodeTime;
  in.roomSpeedSync = g_bRoomSpeedSync;
  in.sleepTiming = g_UseSleepTiming || g_ForceSleepTiming;
  in.sync = g_Sync;
  in.displayRefresh = g_DisplayRefresh;
  const FramePacing pacing = DecideFramePacing(in);
  g_RoomSpeed = pacing.speed;
  if (pacing.setSyncInterval) g_SyncInterval = pacing.syncInterval;
  if (g_bRoomSpeedSync) {
    ProfileNode node(PROFILE_ENGINE, PROFILE_ROOM_SPEED_SYNC);
    GraphicsPerf::Push(0xFF804040u, "TimingWait");
    Timing_Wait(pacing.wait);
    GraphicsPerf::Pop();
  }

  // The frame time is taken after the wait, so the next frame's spent time covers only its own
  // work and not the wait.
  g_LastFrameTime = Timing_Time();
  CountFrame(g_FrameCounter, g_LastFrameTime);
  Fps = g_FrameCounter.fps;
  Sound_Tick();

  if (!Run_Paused) {
    // A value of 2 or more does one partial reset per unpaused frame until it reaches 1, which
    // then does a full reset. For example, 3 gives partial, partial, full over three frames.
    if (g_DoReset >= 2) {
      GR_D3D_PartialReset();
      --g_DoReset;
    } else if (g_DoReset == 1) {
      GR_D3D_Reset();
      g_DoReset = 0;
    }
    GR_D3D_Start_Frame();
    if (g_bProfile) g_Profiler.BeginStep();
    DoAStep();
    if (g_bProfile) g_Profiler.EndStep();
    IO_Render();
    GR_D3D_Finish_Frame(New_Room < 0 && Draw_Automatic);
    // A queued game to execute stops the run and returns 60 before any room change is acted on.
    if (!g_pExecuteGame.empty()) {
      New_Room = ROOM_CHANGE_STOP;
      Run_Running = false;
      return 60;
    }
    // When the game stopped, EndFrame and TickDebugger are skipped for this frame.
    if (!ChangeRoom(true)) return 60;
  }
  g_Profiler.EndFrame();
  TickDebugger();
  return NextSpeed();
}

void MainLoop_Init() {
  g_LastFrameTime = Timing_Time();
  g_FrameCounter = FrameCounter{g_LastFrameTime, 0, 0};
  Fps = 0;
}

void Run_Start() {
  // StartGame runs only when the game was not already running; the flags and frame clock are reset
  // either way.
  if (!Run_Running) {
    Run_Running = true;
    StartGame();
  }
  Run_Running = true;
  Run_Paused = false;
  MainLoop_Init();
  rel_csol->Output("**********************************.\n");
  rel_csol->Output("Entering main loop.\n");
  rel_csol->Output("**********************************.\n");
  g_ZSL_LastTime = Timing_Time();
  // The profiler starts only when g_DebugBuild is 0, and an empty dump file name is passed as
  // null.
  if (g_DebugBuild == 0) g_Profiler.Init(g_ProfileDumpFileName.empty() ? nullptr : g_ProfileDumpFileName.c_str(),
                                         g_ProfileDumpInterval);
}

void Run_Pause() { Run_Paused = true; }

void Run_Stop() {
  Run_Running = false;
  Run_Paused = false;
  // In debug mode stopping only clears the flags; otherwise the game is ended and the runner
  // terminated.
  if (!DebugMode) {
    Run_EndGame();
    Terminate();
  }
}

void Run_Step() {
  // A single step is taken only while the game is both running and paused.
  if (Run_Running && Run_Paused) SingleStep();
}

void SingleStep() {
  DoAStep();
  // The frame is presented and a new one begun only when New_Room is negative and automatic
  // drawing is on; the room change then proceeds without notifying the debugger.
  if (New_Room < 0 && Draw_Automatic) {
    GR_D3D_Finish_Frame(true);
    GR_D3D_Start_Frame();
  }
  ChangeRoom(false);
}
