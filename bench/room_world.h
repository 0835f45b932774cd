#pragma once
// The pieces of a headless room that the game-step benchmarks build by hand: a compiled-game descriptor,
// sprites in the sprite table, object handlers that run compiled code entries, and the teardown that deletes the room's instances and
// puts the runner's object, sprite, collision and function state back.
#include "code/code.h"
#include "code/compiled_code.h"
#include "code/function_table.h"
#include "core/memory_manager.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "runner/collision/collision.h"
#include "runner/collision/collision_pass.h"
#include "runner/event/event.h"
#include "runner/instance/instance.h"
#include "runner/load/game_data.h"
#include "runner/object/object_lists.h"
#include "runner/object/object_type.h"
#include "runner/run/run_state.h"
#include "runner/step/instance_change.h"
#include "runner/step/instance_change_depth.h"
#include "runner/step/update_active_lists.h"

// A compiled-game descriptor from the memory manager (as the runner's is), made the program's by Install()
// and replaced by the one before it when this object ends.
class BenchDescriptor {
 public:
  explicit BenchDescriptor(int32_t codeCount)
      : vars_(static_cast<SLLVMVars*>(MemoryManager::Alloc(sizeof(SLLVMVars), MX_TAG, true))),
        savedVars_(g_pLLVMVars), savedQJC_(g_fQJC), savedCount_(g_nQJCode) {
    vars_->nQJCode = codeCount;
  }
  ~BenchDescriptor() {
    g_pLLVMVars = savedVars_;
    g_fQJC = savedQJC_;
    g_nQJCode = savedCount_;
    MemoryManager::Free(vars_);
  }
  BenchDescriptor(const BenchDescriptor&) = delete;
  BenchDescriptor& operator=(const BenchDescriptor&) = delete;

  SLLVMVars* vars() const { return vars_; }
  void Install() {
    g_pLLVMVars = vars_;
    g_fQJC = true;
    g_nQJCode = vars_->nQJCode;
  }

 private:
  SLLVMVars* vars_;
  SLLVMVars* savedVars_;
  bool savedQJC_;
  int32_t savedCount_;
};

// A one-frame sprite with a rectangle mask in slot `index` of the sprite table (sized by the caller).
inline CSprite* AddRoomSprite(int index, int width, int height, int origin) {
  auto* sprite = new CSprite();
  sprite->m_numb = 1;
  sprite->m_width = width;
  sprite->m_height = height;
  sprite->m_xOrigin = sprite->m_yOrigin = origin;
  sprite->m_bboxRight = width - 1;
  sprite->m_bboxBottom = height - 1;
  sprite->SetCollisionChecking(false);  // rectangle mask
  g_SpriteItems.items[index] = sprite;
  g_SpriteNames[index] = QJStrDup("spr");
  return sprite;
}

// A handler owned by object `owner` that runs compiled code entry `code`.
inline CEvent* CompiledHandler(int code, int owner) {
  auto* event = new CEvent();
  event->m_pCode = new CCode(code, false);
  event->m_OwnerObjectID = owner;
  return event;
}

// Deletes the room's instances, detaches it, and clears the instance queues, sprites, objects, run state,
// built-in functions and collision structures.
inline void ClearRoomWorld(CRoom& room) {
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
  Sprite_Init();
  FINALIZE_Object_Lists();
  FINALIZE_Object_Main();
  RunState_Reset();
  FINALIZE_Code_Function();
  CleanCollisions();
  delete g_tree;
  g_tree = nullptr;
  FreeCollisionPairs();
}
