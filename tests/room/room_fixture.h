#pragma once
// Rooms with object types in the object table and instance ids from 100000; the collision routines are
// recorded. Rooms made with NewRoom() are deleted (with their instances) at the end of the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/code_variable.h"
#include "core/memory_manager.h"
#include "resource/game_options.h"
#include "room/room.h"
#include "room/room_collision.h"
#include "room/room_load.h"
#include "room/room_table.h"
#include "runner/instance/instance.h"
#include "runner/load/game_flags.h"
#include "runner/object/object_load.h"
#include "runner/object/object_type.h"
#include "runner/step/instance_change.h"
#include "runner/step/instance_change_depth.h"
#include "support/shared_state.h"

// What the room asked of the collision structure, in order: "insert <id>", "destroy", "rebuild <0|1>".
inline std::vector<std::string>& CollisionCalls() {
  static std::vector<std::string> calls;
  return calls;
}

class RoomWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryManager::Init();
    ResetSharedState();
    g_isVorn = false;
    option_use_fast_collision = false;
    room_maxid = 100000;
    room_maxtileid = 10000000;
    g_RoomCollision.insert = [](CInstance* inst) { CollisionCalls().push_back("insert " + std::to_string(inst->i_id)); };
    g_RoomCollision.destroyTree = [] { CollisionCalls().push_back("destroy"); };
    g_RoomCollision.rebuildTree = [](bool clear) { CollisionCalls().push_back(clear ? "rebuild 1" : "rebuild 0"); };
  }
  void TearDown() override {
    Run_Room = nullptr;
    for (CRoom* room : rooms_) delete room;
    Room_Free();
    InstanceQueues_Clear();
    g_InstanceChangeDepth.Clear();
    g_ActiveListDirty = g_DeactiveListDirty = false;
    FINALIZE_Instance_Class();
    FINALIZE_Object_Main();
    RoomCollision_Reset();
    CollisionCalls().clear();
    CInstance::ms_markedCount = 0;
    g_isVorn = false;
    option_use_fast_collision = false;
    g_nInstanceVariables = 0;
  }

  CRoom* NewRoom() {
    rooms_.push_back(new CRoom());
    return rooms_.back();
  }
  // Deletes a room made with NewRoom() now.
  void DeleteRoom(CRoom* room) {
    std::erase(rooms_, room);
    delete room;
  }
  static CObjectTW* Object(int index, int depth = 0, uint32_t flags = OBJECT_FLAGS_FRESH) {
    auto* o = new CObjectTW(index, "obj");
    o->m_depth = depth;
    o->m_Flags = flags;
    Object_Insert(o);
    return o;
  }
  // Makes view i of the room visible with that port.
  static CViewTW* ShowView(CRoom* room, int i, int x, int y, int w, int h) {
    CViewTW* v = room->m_pViews[i];
    v->visible = true;
    v->xport = x;
    v->yport = y;
    v->wport = w;
    v->hport = h;
    return v;
  }
  // The ids of a list, first to last.
  static std::vector<int> Ids(const CInstanceList& list) {
    std::vector<int> ids;
    for (CInstance* i = list.m_pFirst; i != nullptr; i = i->m_pNext) ids.push_back(i->i_id);
    return ids;
  }

 private:
  std::vector<CRoom*> rooms_;
};
