// Meteorax's play room at scale: one whole game step (events, motion, the collision pass, instance changes, the
// automatic room drawing through the do-nothing drawing seam) of a 768 x 768 room at speed 60 holding N rocks
// (N = 1,000 and 10,000), timed per iteration, headless. The rocks are made by the game's own rock create
// script from random seed 0 at fixed random positions, with no ship and no controller (so no alarms), and step
// with the game's rock step script: move_wrap(true, true, sprite_width / 2) called by its function index, then
// image_angle += 1, through variable reads and writes by id. The game's descriptor (InitLLVM) is bound as the
// loader binds it.
//
// The peer, measured in the same run, is the same room whose rocks are made by a native create doing the
// same random draws and stepped by a native handler doing the same work directly: Command_Wrap and the image
// angle + 1. The program prints the ratio scripts / native per N.
#include <benchmark/benchmark.h>

#include <array>
#include <random>

#include "ratio_reporter.h"
#include "room_world.h"

#include "code/code.h"
#include "code/compiled_code.h"
#include "code/error.h"
#include "code/function_table.h"
#include "code/qjrvalue.h"
#include "code/random.h"
#include "code/random_functions.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/variable_builtin_catalogue.h"
#include "gameplay/gameplay_lifecycle.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "room/room_variables.h"
#include "runner/collision/collision.h"
#include "runner/collision/collision_pass.h"
#include "runner/event/event.h"
#include "runner/event/event_perform.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/instance/motion_commands.h"
#include "runner/load/game_data.h"
#include "runner/load/game_file.h"
#include "runner/object/object_lists.h"
#include "runner/object/object_type.h"
#include "runner/run/builtin_game.h"
#include "runner/run/run_state.h"
#include "runner/step/event_pass.h"
#include "runner/step/game_step.h"
#include "runner/step/instance_change.h"
#include "runner/step/instance_change_depth.h"
#include "runner/step/update_active_lists.h"

namespace {

// The game's object, code and sprite numbers.
constexpr int kShipObject = 0, kRockObject = 1;
constexpr int kCodeRockCreate = 3, kCodeRockStep = 4, kCodeCount = 20;

// The native rock: the create script's draws in its order, and the step's work without the scripts' values.
void NativeRockCreate(CInstance* self, CInstance*) {
  QJRValue small = QJRValue::Real(1), medium = QJRValue::Real(2), large = QJRValue::Real(3), chosen;
  QJRValue* sizes[] = {&small, &medium, &large};
  QJZSL_choose(chosen, 3, sizes);
  self->SetSpriteIndex(static_cast<int>(chosen.val));
  self->SetDirection(static_cast<float>(QJZSL_irandom_range(0, 359)));
  self->SetImageAngle(static_cast<float>(QJZSL_irandom_range(0, 359)));
  self->SetSpeed(1.0f);
}
void NativeRockStep(CInstance* self, CInstance*) {
  Command_Wrap(self, true, true);
  self->SetImageAngle(self->i_imageangle + 1.0f);
}

enum class Road { kScripts, kNative };

class PlayRoom {
 public:
  PlayRoom(int n, Road road) {
    MemoryManager::Init();
    INITIALIZE_Code_Error();
    g_fNoErrorWindow = true;
    RunState_Reset();
    FINALIZE_Code_Function();
    Runner_ProvideBuiltinVariables();
    Room_ProvideBuiltinVariables();
    INITIALIZE_Variable_BuiltIn();
    InitGameFunctions();

    SLLVMVars* vars = descriptor_.vars();
    InitLLVM(vars);
    if (road == Road::kNative) {
      table_[kCodeRockCreate] = SZSLFunc{"native_rock_create", reinterpret_cast<void*>(&NativeRockCreate)};
      table_[kCodeRockStep] = SZSLFunc{"native_rock_step", reinterpret_cast<void*>(&NativeRockStep)};
      vars->pZSLFuncs = table_.data();
    }
    // Only the game's motion built-ins are registered here: the binding's notes about the others (audio, text,
    // input) go to the discarding console.
    tagIConsole* debug = dbg_csol;
    dbg_csol = init_csol;
    Code_Bind_LLVMVars(vars);
    dbg_csol = debug;
    descriptor_.Install();

    MemoryManager_SetLength(&g_SpriteItems.items, 4 * sizeof(CSprite*), MX_TAG);
    MemoryManager_SetLength(&g_SpriteNames, 4 * sizeof(char*), MX_TAG);
    AddRoomSprite(0, 16, 16, 8);  // the ship's
    AddRoomSprite(1, 16, 16, 8);  // small, medium and large rocks
    AddRoomSprite(2, 32, 32, 16);
    AddRoomSprite(3, 64, 64, 32);
    g_SpriteItems.count = g_NumberOfSprites = 4;

    Object_Insert(new CObjectTW(kShipObject, "objectShip"));
    auto* rock = new CObjectTW(kRockObject, "objectRock");
    rock->m_spriteindex = 3;
    rock->SetEvent(EVENT_CREATE, 0, CompiledHandler(kCodeRockCreate, kRockObject));
    rock->SetEvent(EVENT_STEP, STEP_NORMAL, CompiledHandler(kCodeRockStep, kRockObject));
    Object_Insert(rock);
    Create_Object_Lists();

    room_.m_width = room_.m_height = 768;
    room_.m_speed = 60;
    Run_Room = &room_;

    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> coordinate(0.0f, 768.0f);
    InitRandom(0);
    for (int i = 0; i < n; ++i) {
      const float x = coordinate(rng), y = coordinate(rng);
      Command_Create(kRockObject, x, y);
    }
  }
  ~PlayRoom() { ClearRoomWorld(room_); }
  PlayRoom(const PlayRoom&) = delete;
  PlayRoom& operator=(const PlayRoom&) = delete;

  int Rocks() const {
    int count = 0;
    for (CInstance* i = room_.m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
      if (i->i_objectindex == kRockObject && !i->IsMarked() && i->i_speed == 1.0f) ++count;
    return count;
  }

 private:
  std::array<SZSLFunc, kCodeCount> table_{};
  BenchDescriptor descriptor_{kCodeCount};
  CRoom room_;
};

void RunRoom(benchmark::State& state, Road road) {
  const int n = static_cast<int>(state.range(0));
  PlayRoom room(n, road);
  if (room.Rocks() != n) state.SkipWithError("the rocks were not made by their create event");
  for (auto _ : state) DoAStep();
  if (room.Rocks() != n) state.SkipWithError("the rock count changed");
  state.counters["rocks"] = n;
}

void BM_MeteoraxStepScripts(benchmark::State& state) { RunRoom(state, Road::kScripts); }
void BM_MeteoraxStepNative(benchmark::State& state) { RunRoom(state, Road::kNative); }
BENCHMARK(BM_MeteoraxStepScripts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeteoraxStepNative)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunRoadComparison(argc, argv,
                           {"play room, rocks", "BM_MeteoraxStepScripts", "compiled scripts", "BM_MeteoraxStepNative",
                            "native handlers", {1000, 10000}});
}
