#pragma once
// A room of instances whose objects' handlers are compiled entries that record their calls, for the game
// step and its passes: objects with handlers, sprites, time lines and instances made as the room makes them
// (next id, object lists, id map, end of the active list). Everything is freed after each test.
#include <gtest/gtest.h>

#include <vector>

#include "code/error.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "gameplay/path.h"
#include "gameplay/timeline.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "runner/event/event_context.h"
#include "runner/event/event_perform.h"
#include "runner/instance/instance.h"
#include "runner/load/game_flags.h"
#include "runner/object/object_lists.h"
#include "runner/object/object_type.h"
#include "runner/run/run_state.h"
#include "runner/step/instance_change.h"
#include "runner/step/instance_change_depth.h"
#include "runner/step/update_active_lists.h"
#include "support/compiled_events.h"
#include "support/recording_console.h"
#include "support/shared_state.h"
#include "support/sprite_table.h"

class StepWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryManager::Init();
    ResetSharedState();
    compiled.Install();  // the reset dropped the compiled-code table the member installed
    g_fNoErrorWindow = true;
    RunState_Reset();
    room.m_width = room.m_height = 100;
    Run_Room = &room;
  }
  void TearDown() override {
    for (CInstance* list : {room.m_Active.m_pFirst, room.m_Deactive.m_pFirst}) {
      for (CInstance* inst = list; inst != nullptr;) {
        CInstance* next = inst->m_pNext;
        delete inst;
        inst = next;
      }
    }
    room.m_Active = room.m_Deactive = CInstanceList();
    CInstance::ms_ID2Instance.Clear(false);
    Run_Room = nullptr;
    InstanceQueues_Clear();
    g_InstanceChangeDepth.Clear();
    g_ParticleDepthChange.Clear();
    TimeLine_FreeAll();
    Path_FreeAll();
    Sprite_Init();
    FINALIZE_Object_Lists();
    FINALIZE_Object_Main();
    RunState_Reset();
    INITIALIZE_Code_Error();
    g_isVorn = false;
  }

  static CObjectTW* Object(int index) {
    auto* o = new CObjectTW(index, "obj");
    Object_Insert(o);
    return o;
  }
  // An own handler of the object running code index `code`.
  static void On(CObjectTW* o, int type, int number, int code) {
    o->SetEvent(type, number, CompiledEvents::Event(code, o->m_ID));
  }
  // A sprite of `images` sub-images, 32 x 32 with its origin at the centre; returns its index.
  static int Sprite(int images) {
    AddTestSprite(32, 32, 16, images);
    return g_NumberOfSprites - 1;
  }
  // A new instance of the object at (x, y) at the end of the active list, as the room adds one.
  CInstance* Make(int objectIndex, float x = 0, float y = 0) {
    auto* inst = new CInstance(x, y, nextId++, objectIndex, true);
    CInstance::ms_ID2Instance.Insert(inst->i_id, inst);
    room.m_Active.Append(inst);
    inst->m_fSortedDepth = inst->i_depth;
    return inst;
  }
  // The object lists the passes walk (after the handlers are set).
  static void Lists() { Create_Object_Lists(); }

  static std::vector<CompiledEvents::Call>& Calls() { return CompiledEvents::Calls(); }
  static std::vector<int> Codes() { return CompiledEvents::Codes(); }
  static CompiledEvents::Hook& Hook(int code) { return CompiledEvents::Hooks()[code]; }
  // The ids of the instances the calls ran on, in order.
  static std::vector<int> Selves() {
    std::vector<int> ids;
    for (const auto& c : Calls()) ids.push_back(c.self != nullptr ? c.self->i_id : -1);
    return ids;
  }
  std::vector<int> ActiveIds() const {
    std::vector<int> ids;
    for (CInstance* i = room.m_Active.m_pFirst; i != nullptr; i = i->m_pNext) ids.push_back(i->i_id);
    return ids;
  }

  CompiledEvents compiled;
  ConsoleRecording consoles;
  CRoom room;
  int nextId = 100001;
};
