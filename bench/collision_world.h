#pragma once
// A room for the collision benchmarks: two object types (0 and 1) of a 16 x 16 sprite with Collision events
// for each other, and N instances alternating between them, spread over a square room of constant density
// (about one instance per 48 x 48 pixels). Tree mode or pair-list mode is chosen at construction.
#include <cmath>
#include <random>
#include <vector>

#include "core/memory_manager.h"
#include "resource/game_options.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "runner/collision/collision.h"
#include "runner/collision/collision_pass.h"
#include "runner/event/event.h"
#include "runner/instance/instance.h"
#include "runner/object/object_lists.h"
#include "runner/object/object_type.h"

struct CollisionWorld {
  explicit CollisionWorld(int n, bool treeMode) : rng(7) {
    MemoryManager::Init();
    option_use_fast_collision = false;  // the pair list is built with the switch off, then the mode is set
    MemoryManager_SetLength(&g_SpriteItems.items, sizeof(CSprite*), MX_TAG);
    MemoryManager_SetLength(&g_SpriteNames, sizeof(char*), MX_TAG);
    auto* sprite = new CSprite();
    sprite->m_numb = 1;
    sprite->m_width = sprite->m_height = 16;
    sprite->m_xOrigin = sprite->m_yOrigin = 8;
    sprite->m_bboxRight = sprite->m_bboxBottom = 15;
    g_SpriteItems.items[0] = sprite;
    g_SpriteNames[0] = QJStrDup("spr");
    g_SpriteItems.count = g_NumberOfSprites = 1;
    for (int i = 0; i < 2; ++i) {
      auto* object = new CObjectTW(i, "obj");
      object->m_spriteindex = 0;
      auto* e = new CEvent();
      e->m_OwnerObjectID = i;
      object->SetEvent(EVENT_COLLISION, 1 - i, e);
      Object_Insert(object);
    }
    CreateColPairs();
    option_use_fast_collision = treeMode;
    Run_Room = &room;
    side = 48.0f * std::sqrt(static_cast<float>(n));
    for (int i = 0; i < n; ++i) {
      auto* inst = new CInstance(Coordinate(), Coordinate(), 100001 + i, i % 2, true);
      room.m_Active.Append(inst);
      CollisionInsert(inst);
      instances.push_back(inst);
    }
  }
  ~CollisionWorld() {
    // The instances are this world's: the room lets go of them first, or its destructor would delete them too.
    room.m_Active = CInstanceList();
    for (CInstance* inst : instances) delete inst;
    CleanCollisions();
    delete g_tree;
    g_tree = nullptr;
    FreeCollisionPairs();
    FINALIZE_Object_Lists();
    FINALIZE_Object_Main();
    Sprite_Init();
    Run_Room = nullptr;
    option_use_fast_collision = false;
  }
  float Coordinate() { return std::uniform_real_distribution<float>(0.0f, side)(rng); }
  // Every instance takes a small step, wrapping at the room's edges.
  void Move() {
    std::uniform_real_distribution<float> step(-3.0f, 3.0f);
    for (CInstance* inst : instances) {
      float x = inst->i_x + step(rng), y = inst->i_y + step(rng);
      if (x < 0) x += side;
      if (x >= side) x -= side;
      if (y < 0) y += side;
      if (y >= side) y -= side;
      inst->i_xprevious = inst->i_x;
      inst->i_yprevious = inst->i_y;
      inst->SetPosition(x, y);
    }
  }

  std::mt19937 rng;
  float side = 0;
  CRoom room;
  std::vector<CInstance*> instances;
};

