#pragma once
// A room of square-sprite instances for the spatial query and movement tests: object types entered in the
// object table, instances in their object's lists, the id map, the room's active list and (in tree mode) the
// collision structure. Everything is freed on destruction.
#include <vector>

#include "core/memory_manager.h"
#include "resource/game_options.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "runner/collision/collision.h"
#include "runner/instance/instance.h"
#include "runner/object/object_type.h"
#include "runner/run/run_state.h"
#include "runner/step/instance_change.h"
#include "support/sprite_table.h"

class QueryWorld {
 public:
  explicit QueryWorld(bool treeMode) {
    MemoryManager::Init();
    // A collision tree another world left behind would make this world's first query find one.
    delete g_tree;
    g_tree = nullptr;
    option_use_fast_collision = treeMode;
    New_Room = ROOM_CHANGE_NONE;  // a pending room change would hold events back
    Run_Room = &room;
    AddTestSprite(32, 32, 16, 1);  // sprite 0: box (x - 16 .. x + 15)
  }
  ~QueryWorld() {
    // The room would delete what its lists hold, and an instance deleted while changes are queued would
    // look for itself in them.
    room.m_Active = CInstanceList();
    room.m_Deactive = CInstanceList();
    InstanceQueues_Clear();
    for (CInstance* inst : made) delete inst;
    CleanCollisions();
    delete g_tree;
    g_tree = nullptr;
    g_fast_collision_add_all_objects = false;
    CInstance::ms_ID2Instance.Clear(false);
    InstanceQueues_Clear();
    FINALIZE_Object_Main();
    Sprite_Init();
    option_use_fast_collision = false;
    Run_Room = nullptr;
  }
  QueryWorld(const QueryWorld&) = delete;
  QueryWorld& operator=(const QueryWorld&) = delete;

  CObjectTW* Object(int index, uint32_t extraFlags = 0, int parent = -1) {
    auto* o = new CObjectTW(index, "obj");
    o->m_Flags |= extraFlags;
    o->m_spriteindex = 0;
    o->m_parent = parent;
    Object_Insert(o);
    return o;
  }
  CInstance* Make(int object, float x, float y, bool enterCollision = true) {
    const int id = 100001 + static_cast<int>(made.size());
    auto* inst = new CInstance(x, y, id, object, true);
    CInstance::ms_ID2Instance.Insert(id, inst);
    room.m_Active.Append(inst);
    if (enterCollision) CollisionInsert(inst);
    made.push_back(inst);
    return inst;
  }

  CRoom room;
  std::vector<CInstance*> made;
};
