/*
 * Builds a small but complete game state for the save and load tests, and tears it down again. The
 * values are fixed, or drawn from a seeded Mersenne twister. Build fills the run state, the
 * globals, a one-sprite table, two solid objects, a camera, a running room with tiles, a layer
 * with four element kinds and instances, and a persistent room with one instance. Save writes the
 * state through the save command into a growing buffer and returns its bytes. Load copies bytes
 * into a fixed buffer and reports whether the load was queued and then passed its check.
 */
#include "support/saved_game_world.h"

#include <random>

#include "code/variable_access.h"
#include "core/code_variable.h"
#include "core/memory_manager.h"
#include "core/variable_global.h"
#include "data/buffer_table.h"
#include "draw/camera.h"
#include "draw/camera_manager.h"
#include "input/virtual_keys.h"
#include "resource/sprite.h"
#include "room/layer.h"
#include "room/layer_manager.h"
#include "room/room.h"
#include "room/room_load.h"
#include "room/room_table.h"
#include "runner/collision/collision.h"
#include "runner/instance/instance.h"
#include "runner/object/object_type.h"
#include "runner/run/run_state.h"
#include "runner/save/save_game.h"
#include "script/object_base.h"

namespace {

// Slot 0 of each instance holds a real; slot 1 holds a string on even instances.
constexpr int kInstanceVariables = 2;

}  // namespace

SavedGameWorld::SavedGameWorld() { Build(0, false); }

SavedGameWorld::SavedGameWorld(uint32_t seed) { Build(seed, true); }

void SavedGameWorld::Build(uint32_t seed, bool random) {
  MemoryManager::Init();
  std::mt19937 gen(seed);
  // pick gives the fixed value, or when random a uniform int in lo..hi inclusive. real draws
  // multiples of 1/8 from -500 to 500 (4000 / 8 = 500), all exact in float.
  auto pick = [&](int fixed, int lo, int hi) {
    return random ? std::uniform_int_distribution<int>(lo, hi)(gen) : fixed;
  };
  auto real = [&](float fixed) {
    return random ? static_cast<float>(std::uniform_int_distribution<int>(-4000, 4000)(gen)) / 8.0f : fixed;
  };

  RunState_Reset();
  Game_Id = pick(4242, 0, 1 << 30);
  Score = pick(1200, -100, 100000);
  Lives = pick(3, 0, 9);
  Health = real(75.5f);
  Score_Caption = RefString::Create("Score: ");
  Cursor_Sprite = pick(-1, -1, 5);
  Cursor_Subimage = 0;  // saved too; a game step of an earlier test may have advanced it
  room_maxid = 100010;
  room_maxtileid = pick(10000005, 10000000, 10000100);

  g_nGlobalVariables = 1;
  g_pGlobal = new QJObjectBase(1, VALUE_UNSET);
  g_pScopeHead = g_pGlobal;
  Variable_Global_Init();
  // A short declaration table and a few virtual keys keep the state small enough to damage byte by byte.
  globdecl.setLength(0);
  globdecl.setLength(3);
  globdecl.items[1] = true;
  // Global slot 0 gets a real, so the saved globals carry a value.
  RValue* global = Variable_SlotCell(g_pGlobal, 0);
  global->kind = VALUE_REAL;
  global->val = real(17.25f);

  // One 16 x 16 sprite; the objects are solid and have it, so that their instances enter the collision tree.
  MemoryManager_SetLength(&g_SpriteItems.items, sizeof(CSprite*), MX_TAG);
  // Both tables are sized before slot 0 is written. The bounding box 0..15 matches the 16-pixel
  // sides.
  MemoryManager_SetLength(&g_SpriteNames, sizeof(char*), MX_TAG);
  auto* sprite = new CSprite();
  sprite->m_numb = 1;
  sprite->m_width = sprite->m_height = 16;
  sprite->m_bboxRight = sprite->m_bboxBottom = 15;
  sprite->SetCollisionChecking(false);
  g_SpriteItems.items[0] = sprite;
  g_SpriteNames[0] = QJStrDup("hull");
  g_SpriteItems.count = g_NumberOfSprites = 1;
  ship = new CObjectTW(0, "ship");
  ship->m_Flags |= OBJECT_FLAG_SOLID;
  ship->m_spriteindex = 0;
  Object_Insert(ship);
  rock = new CObjectTW(1, "rock");
  rock->m_Flags |= OBJECT_FLAG_PERSISTENT | OBJECT_FLAG_SOLID;
  rock->m_spriteindex = 0;
  Object_Insert(rock);
  g_nInstanceVariables = kInstanceVariables;
  g_NumSoftwareKeys = 4;
  g_pVirtualKeys[1] = SVirtualKeyDef{VIRTUAL_KEY_IN_USE, 1, 0, 0, 64, 64, 64, 64, 0.0f, 0.0f, 38, 0};

  CCamera* camera = g_CM.CreateCamera();
  camera->SetViewWidth(640.0f);
  camera->SetViewHeight(480.0f);

  running = new CRoom();
  kept = new CRoom();
  kept->m_persistent = true;
  running->m_pCaption = QJStrDup("Field");
  running->m_pViews[0]->visible = true;
  running->m_pViews[0]->xview = real(10.0f);
  Run_Room_List_SetLength(2);
  Run_Room_List.items[0] = running;
  Run_Room_List.items[1] = kept;
  // Current_Room 0 names running as the list's first entry. Run_Room_Set makes it the room the
  // rest of Build fills.
  Current_Room = 0;
  Run_Room_Set(running);

  // Legacy tiles in the running room (ids from the tile counter).
  for (int i = 0; i < pick(2, 0, 4); ++i) {
    // pick is evaluated on every test of the loop condition, so in random mode the tile count is
    // redrawn on each pass; in fixed mode it stays 2.
    RTile tile;
    tile.x = real(48.0f * i);
    tile.index = 0;
    tile.w = tile.h = 16;
    tile.depth = real(1000.0f);
    running->AddTile(&tile);
  }

  // A layer with each saved element kind: a background, a 2 x 2 tile map, a sprite and a tile.
  CLayer* layer = CLayerManager::AddLayer(running, pick(100, -50, 50), "Assets");
  layer->m_xoffset = real(4.0f);
  auto* back = CLayerManager::GetNewBackgroundElement();
  back->m_pBackground = static_cast<CBackTW2*>(MemoryManager::Alloc(sizeof(CBackTW2), MX_TAG, true));
  back->m_pBackground->index = 0;
  back->m_pBackground->alpha = 1.0f;
  CLayerManager::AddNewElement(running, layer, back, false);
  auto* map = CLayerManager::GetNewTilemapElement();
  map->Resize(2, 2);
  // Fixed mode fills the 2 x 2 map with 1..4; random mode draws each cell from 0 to 1000.
  for (int i = 0; i < 4; ++i) map->m_pTiles[i] = static_cast<uint32_t>(pick(i + 1, 0, 1000));
  CLayerManager::AddNewElement(running, layer, map, false);
  auto* picture = CLayerManager::GetNewSpriteElement();
  picture->m_sprite = 0;
  picture->m_x = real(64.0f);
  CLayerManager::AddNewElement(running, layer, picture, false);
  auto* tile = CLayerManager::GetNewTileElement();
  tile->m_visible = true;
  tile->m_w = tile->m_h = 16;
  CLayerManager::AddNewElement(running, layer, tile, false);

  const int count = pick(3, 1, 12);
  for (int i = 0; i < count; ++i) {
    // Instances alternate, ship for even i and rock for odd i, with ids from 100001 upward; the
    // fixed count 3 gives ship, rock, ship.
    CObjectTW* object = i % 2 == 0 ? ship : rock;
    auto* inst = new CInstance(real(16.0f * i), real(8.0f), 100001 + i, object->m_ID, true);
    inst->i_speed = real(1.5f);
    inst->i_imageindex = real(0.0f);
    // Instances 1, 4, 7 and so on get a path position and index, so path data is saved for only
    // some instances.
    if (i % 3 == 1) {
      inst->SetPathPosition(0.5f);
      inst->PathAndTimeline()->i_pathindex = pick(2, -1, 7);
    }
    inst->m_slots[0].kind = VALUE_REAL;
    inst->m_slots[0].val = real(100.0f);
    if (i % 2 == 0) QJCreateString(&inst->m_slots[1], "crew");
    CInstance::ms_ID2Instance.Insert(inst->i_id, inst);
    running->InsertByDepth(inst);
  }
  // The persistent room keeps one instance of its own.
  auto* parked = new CInstance(32.0f, 32.0f, 100009, rock->m_ID, false);
  CollisionRemove(parked);  // not in the running room: off the collision lists
  kept->InsertByDepth(parked);
}

// Undoes Build and resets the globals it set to their defaults, so the next test starts from a
// known state.
SavedGameWorld::~SavedGameWorld() {
  // Pending save or load requests are dropped first, so none runs against the state being torn
  // down.
  SaveGame_ClearQueue();
  // No running room while the rooms go: clearing one rebuilds the collision tree of the running room.
  Run_Room_Set(nullptr);
  Run_Room_List_SetLength(0);
  CleanCollisions();
  Sprite_Init();
  CLayerManager::DeleteScriptInstance();
  CLayerManager::Finalize();
  FINALIZE_Instance_Class();
  FINALIZE_Object_Main();
  g_CM.Clean();
  delete g_pGlobal;
  g_pGlobal = nullptr;
  g_pScopeHead = nullptr;
  FINALIZE_Variable_Main();
  g_nGlobalVariables = g_nInstanceVariables = 0;
  for (SVirtualKeyDef& key : g_pVirtualKeys) key = SVirtualKeyDef{};
  g_NumSoftwareKeys = VIRTUAL_KEY_TABLE_SIZE;
  RunState_Reset();
  room_maxid = room_maxtileid = 0;
  g_saveGameVersion = SAVE_GAME_VERSION;
  FreeAllBuffers();
}

// After the save command, m_Position is the written length, so exactly the saved bytes are copied
// out before the buffer is freed.
std::string SavedGameWorld::Save() {
  const int index = CreateBuffer(0, eBuffer_Grow, 1);
  Command_SaveGame(index);
  IBuffer* b = GetIBuffer(index);
  std::string bytes(reinterpret_cast<const char*>(b->m_pData), static_cast<size_t>(b->m_Position));
  FreeIBuffer(index);
  return bytes;
}

// The caller frees the returned buffer. The seek back to the start lets the loader read from the
// first byte.
int SavedGameWorld::BufferOf(const std::string& bytes) {
  const int index = CreateBuffer(static_cast<int>(bytes.size()), eBuffer_Fixed, 1);
  IBuffer* b = GetIBuffer(index);
  b->Write(bytes.data(), 1, static_cast<int>(bytes.size()));
  b->Seek(eBuffer_Start, 0);
  return index;
}

bool SavedGameWorld::Load(const std::string& bytes) {
  const int index = BufferOf(bytes);
  const bool queued = Command_LoadGame(index);
  // Check_LoadGameState runs only when Command_LoadGame queued the load; a refused load returns
  // false unchecked.
  const bool loaded = queued && Check_LoadGameState();
  FreeIBuffer(index);
  return loaded;
}
