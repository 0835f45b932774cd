// Copying rooms and the stored description of a room not entered yet: the run-time stored-room record, the
// storage adders, and Assign, which copies a table room (into the room being played, or into a run-time
// room of the table).
#include <cstring>

#include "code/code.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "draw/camera.h"
#include "draw/camera_manager.h"
#include "physics/physics_world.h"
#include "room/layer_manager.h"
#include "room/room.h"
#include "room/room_collision.h"
#include "room/room_load.h"
#include "room/room_record.h"
#include "runner/event/event_context.h"
#include "runner/instance/instance.h"
#include "runner/load/game_data.h"
#include "runner/load/game_flags.h"

namespace {
// Both helpers write four raw bytes at a byte offset in host byte order, and do no bounds check.
void Put32(uint8_t* record, int64_t field, uint32_t v) { std::memcpy(record + field, &v, 4); }
void PutF(uint8_t* record, int64_t field, float v) { std::memcpy(record + field, &v, 4); }

// A list block of `n` pointers with room for `n` records after them, the pointers aimed at those records;
// null when the memory manager refuses it (reported).
uint8_t* NewListBlock(int32_t n) {
  auto* block = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<size_t>(RoomStoredListBytes(n)), MX_TAG, true));
  if (block == nullptr) return nullptr;
  // Layout: a 4-byte count n, then n 8-byte pointer slots, then the n records. For n=2 the
  // pointers sit at offsets 4 and 12, and the records start at offset 20.
  std::memcpy(block, &n, 4);
  for (int32_t i = 0; i < n; ++i) {
    uint8_t* record = block + 4 + 8 * int64_t{n} + ROOM_STORED_RECORD_SIZE * i;
    std::memcpy(block + 4 + 8 * int64_t{i}, &record, sizeof record);
  }
  return block;
}

// A copy of a list as one block holding its records (a null pointer stays null), with `extra` more records
// at the end whose pointers are set; null when refused.
uint8_t* CopyList(const uint8_t* list, int32_t extra) {
  const int32_t n = StoredCount(list);
  uint8_t* block = NewListBlock(n + extra);
  if (block == nullptr) return nullptr;
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* from = StoredRecord(list, i);
    uint8_t* to = StoredRecord(block, i);
    // A null entry stays null in the copy; the record space behind it is left unreferenced, and
    // Instantiate skips such entries.
    if (from != nullptr) {
      std::memcpy(to, from, ROOM_STORED_RECORD_SIZE);
    } else {
      uint8_t* none = nullptr;
      std::memcpy(block + 4 + 8 * int64_t{i}, &none, sizeof none);
    }
  }
  return block;
}

// Appends a record to a list: the list is re-made as one block and the old block freed. False, the list as it
// was, when the new block is refused.
bool Append(uint8_t** list, const uint8_t (&record)[ROOM_STORED_RECORD_SIZE]) {
  uint8_t* block = CopyList(*list, 1);
  if (block == nullptr) return false;
  // The appended record goes into the last slot, index n of the n+1 slots.
  std::memcpy(StoredRecord(block, StoredCount(block) - 1), record, ROOM_STORED_RECORD_SIZE);
  // The old block is freed only after the new one exists, so a refused allocation leaves the list
  // and its records untouched.
  MemoryManager::Free(*list);
  *list = block;
  return true;
}

}  // namespace

// Replaces any previous record with a fresh one that this room owns. The instance and tile fields
// receive the offsets at which SyncRuntimeRecord stores the two list pointers.
void CRoom::MakeRuntimeRecord(int32_t speed) {
  ReleaseStoredRecord();
  m_pStoredRecord = static_cast<uint8_t*>(MemoryManager::Alloc(ROOM_RUNTIME_RECORD_SIZE, MX_TAG, true));
  m_ownsStoredRecord = true;
  Put32(m_pStoredRecord, ROOM_SPEED, static_cast<uint32_t>(speed));
  Put32(m_pStoredRecord, ROOM_INSTANCES, ROOM_RUNTIME_INSTANCES);
  Put32(m_pStoredRecord, ROOM_TILES, ROOM_RUNTIME_TILES);
  SyncRuntimeRecord();
}

void CRoom::SyncRuntimeRecord() {
  // A record borrowed from another room, as Assign does without runtime storage, is never written.
  // Every change of a list pointer must be followed by this call, because Append and
  // ClearStorageTiles replace the blocks and the record would otherwise point at freed memory.
  if (!m_ownsStoredRecord || m_pStoredRecord == nullptr) return;
  std::memcpy(m_pStoredRecord + ROOM_RUNTIME_INSTANCES, &m_pStoredInstances, sizeof m_pStoredInstances);
  std::memcpy(m_pStoredRecord + ROOM_RUNTIME_TILES, &m_pStoredTiles, sizeof m_pStoredTiles);
}

void CRoom::CreateWADStorage() {
  MemoryManager::Free(m_pStoredInstances);
  MemoryManager::Free(m_pStoredTiles);
  // Both lists become empty one-block lists, and the record gets a speed of 30.
  m_pStoredInstances = NewListBlock(0);
  m_pStoredTiles = NewListBlock(0);
  MakeRuntimeRecord(30);
}

int CRoom::AddInstanceToStorage(float x, float y, int object) {
  uint8_t record[ROOM_STORED_RECORD_SIZE] = {};
  // Pre-increment: with room_maxid at 100 the new instance gets id 101.
  const int id = ++room_maxid;
  // The float-to-int cast truncates toward zero: 10.7 is stored as 10 and -2.5 as -2.
  Put32(record, ROOM_INST_X, static_cast<uint32_t>(static_cast<int32_t>(x)));
  Put32(record, ROOM_INST_Y, static_cast<uint32_t>(static_cast<int32_t>(y)));
  Put32(record, ROOM_INST_OBJECT, static_cast<uint32_t>(object));
  Put32(record, ROOM_INST_ID, static_cast<uint32_t>(id));
  // No code: -1, which gives no code block (0 would be the first code entry).
  Put32(record, ROOM_INST_CODE, 0xFFFFFFFFu);
  Put32(record, ROOM_INST_PRE_CODE, 0xFFFFFFFFu);
  // The zero-initialised record leaves image index and angle at 0.
  PutF(record, ROOM_INST_XSCALE, 1.0f);
  PutF(record, ROOM_INST_YSCALE, 1.0f);
  PutF(record, ROOM_INST_IMAGE_SPEED, 1.0f);
  // Instantiate splits this field into a 24-bit blend and a top-byte alpha, so 0xFFFFFFFF gives
  // blend 0xFFFFFF and alpha 255/255 = 1.0.
  Put32(record, ROOM_INST_COLOUR, 0xFFFFFFFFu);
  if (!Append(&m_pStoredInstances, record)) return -1;
  SyncRuntimeRecord();
  return id;
}

int CRoom::AddTileToStorage(int background, int left, int top, int width, int height, int x, int y, int depth,
                            float xscale, float yscale, uint32_t colour) {
  uint8_t record[ROOM_STORED_RECORD_SIZE] = {};
  // Tile ids come from their own counter, separate from instance ids.
  const int id = ++room_maxtileid;
  Put32(record, ROOM_TILE_X, static_cast<uint32_t>(x));
  Put32(record, ROOM_TILE_Y, static_cast<uint32_t>(y));
  Put32(record, ROOM_TILE_BACKGROUND, static_cast<uint32_t>(background));
  Put32(record, ROOM_TILE_LEFT, static_cast<uint32_t>(left));
  Put32(record, ROOM_TILE_TOP, static_cast<uint32_t>(top));
  Put32(record, ROOM_TILE_WIDTH, static_cast<uint32_t>(width));
  Put32(record, ROOM_TILE_HEIGHT, static_cast<uint32_t>(height));
  Put32(record, ROOM_TILE_DEPTH, static_cast<uint32_t>(depth));
  Put32(record, ROOM_TILE_ID, static_cast<uint32_t>(id));
  PutF(record, ROOM_TILE_XSCALE, xscale);
  PutF(record, ROOM_TILE_YSCALE, yscale);
  // The colour is stored as given; Instantiate later splits it into blend and alpha the same way
  // as for instances.
  Put32(record, ROOM_TILE_COLOUR, colour);
  if (!Append(&m_pStoredTiles, record)) return -1;
  SyncRuntimeRecord();
  return id;
}

void CRoom::ClearStorageTiles() {
  MemoryManager::Free(m_pStoredTiles);
  // The old tile block is replaced by an empty one, and the record is resynced so it does not keep
  // the freed pointer.
  m_pStoredTiles = NewListBlock(0);
  SyncRuntimeRecord();
}

void CRoom::Assign(CRoom* source, bool clearFirst, bool instantiateStored) {
  // Clearing happens before the null check, so Assign(nullptr, true, ...) still empties this room.
  if (clearFirst) Clear();
  if (source == nullptr) return;
  MemoryManager::Free(m_pCaption);
  // Caption and room code are duplicated into strings this room owns.
  m_pCaption = source->m_pCaption != nullptr ? QJStrDup(source->m_pCaption) : nullptr;
  m_width = source->m_width;
  m_height = source->m_height;
  m_speed = source->m_speed;
  m_persistent = source->m_persistent;
  m_color = source->m_color;
  m_showColor = source->m_showColor;
  MemoryManager::Free(m_pCode);
  m_pCode = source->m_pCode != nullptr ? QJStrDup(source->m_pCode) : nullptr;
  // The creation-code pointer is copied rather than duplicated, so both rooms refer to the same
  // entry.
  m_pCreationCode = source->m_pCreationCode;
  m_physicsWorld = source->m_physicsWorld;
  m_physicsGravityX = source->m_physicsGravityX;
  m_physicsGravityY = source->m_physicsGravityY;
  m_physicsPixToMeters = source->m_physicsPixToMeters;

  // Backgrounds are copied by value into this room's existing background objects.
  for (int i = 0; i < ROOM_BACKGROUND_COUNT; ++i) *m_pBackgrounds[i] = *source->m_pBackgrounds[i];
  m_enableViews = source->m_enableViews;
  m_clearViewBackground = source->m_clearViewBackground;
  m_clearDisplayBuffer = source->m_clearDisplayBuffer;
  for (int i = 0; i < ROOM_VIEW_COUNT; ++i) {
    CViewTW* view = m_pViews[i];
    // This room's own surface and camera ids survive the whole-view copy. In g_isVorn mode the
    // camera id is then replaced by a clone of the source view's camera, or -1 when cloning
    // returns null.
    const int32_t surface = view->surface_id;
    const int32_t camera = view->camera_id;
    *view = *source->m_pViews[i];
    view->surface_id = surface;
    view->camera_id = camera;
    if (g_isVorn) {
      CCamera* clone = g_CM.CloneCamera(source->m_pViews[i]->camera_id);
      view->camera_id = clone != nullptr ? clone->GetID() : -1;
    }
  }

  delete m_pPhysicsWorld;
  // The physics world is rebuilt from the source's world rather than shared.
  m_pPhysicsWorld = source->m_pPhysicsWorld != nullptr ? new CPhysicsWorld(source->m_pPhysicsWorld) : nullptr;
  CLayerManager::DuplicateRoomLayers(this, source);

  if (m_runtimeStorage) {
    MemoryManager::Free(m_pStoredInstances);
    MemoryManager::Free(m_pStoredTiles);
    // With runtime storage the room gets its own copies of both lists and an owned record. That
    // record takes the source's speed, or 30 when the source has no record.
    m_pStoredInstances = source->m_pStoredInstances != nullptr ? CopyList(source->m_pStoredInstances, 0) : nullptr;
    m_pStoredTiles = source->m_pStoredTiles != nullptr ? CopyList(source->m_pStoredTiles, 0) : nullptr;
    const uint8_t* from = source->m_pStoredRecord;
    MakeRuntimeRecord(from != nullptr ? ImageRead<int32_t>(from, ROOM_SPEED) : 30);
  } else {
    // The copy refers to the source's record; its lists stay the source's.
    ReleaseStoredRecord();
    m_pStoredRecord = source->m_pStoredRecord;
  }

  if (instantiateStored && source->m_pStoredRecord != nullptr) {
    // Instances and tiles are built from the source's stored lists, and the stored record decides
    // this branch. Without it, tiles are copied as they stand, and only when this room does not
    // use runtime storage.
    Instantiate(source);
  } else if (!m_runtimeStorage) {
    // The tiles are copied with their ids.
    ClearTiles();
    const int32_t n = source->m_Tiles.count;
    if (n > 0) {
      m_Tiles.items = static_cast<RTile*>(MemoryManager::Alloc(sizeof(RTile) * static_cast<size_t>(n), MX_TAG, false));
      std::memcpy(m_Tiles.items, source->m_Tiles.items, sizeof(RTile) * static_cast<size_t>(n));
      // The capacity equals the count, so the copied tile array has no spare room.
      m_Tiles.count = m_Tiles.capacity = n;
    }
  }

  // Live instances are copied into this room. Active ones go through Assign with true and are
  // placed by depth; deactivated ones go through Assign with false and are appended. Every copy is
  // registered under its id in the global id map.
  for (CInstance* from = source->m_Active.m_pFirst; from != nullptr; from = from->m_pNext) {
    auto* inst = new CInstance(0.0f, 0.0f, 0, 0, false);
    inst->Assign(from, true);
    InsertByDepth(inst);
    CInstance::ms_ID2Instance.Insert(inst->i_id, inst);
  }
  for (CInstance* from = source->m_Deactive.m_pFirst; from != nullptr; from = from->m_pNext) {
    auto* inst = new CInstance(0.0f, 0.0f, 0, 0, false);
    inst->Assign(from, false);
    m_Deactive.Append(inst);
    CInstance::ms_ID2Instance.Insert(inst->i_id, inst);
  }
}

void CRoom::Instantiate(CRoom* source) {
  const uint8_t* instances = source->m_pStoredInstances;
  // Null record entries and records with a negative object index produce no instance.
  const int32_t count = StoredCount(instances);
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* r = StoredRecord(instances, i);
    if (r == nullptr) continue;
    auto s32 = [r](int64_t field) { return ImageRead<int32_t>(r, field); };
    auto f32 = [r](int64_t field) { return ImageRead<float>(r, field); };
    const int object = s32(ROOM_INST_OBJECT);
    if (object < 0) continue;
    auto* inst = new CInstance(static_cast<float>(s32(ROOM_INST_X)), static_cast<float>(s32(ROOM_INST_Y)),
                               s32(ROOM_INST_ID), object, true);
    inst->m_pCreationCode = Code_GetEntry(s32(ROOM_INST_CODE));
    inst->m_pPreCreationCode = Code_GetEntry(s32(ROOM_INST_PRE_CODE));
    inst->i_imagescalex = f32(ROOM_INST_XSCALE);
    inst->i_imagescaley = f32(ROOM_INST_YSCALE);
    inst->i_imagespeed = f32(ROOM_INST_IMAGE_SPEED);
    inst->i_imageindex = static_cast<float>(s32(ROOM_INST_IMAGE_INDEX));
    const uint32_t colour = ImageRead<uint32_t>(r, ROOM_INST_COLOUR);
    // Example: colour 0x80FF0000 gives blend 0xFF0000 and alpha 128/255, about 0.502.
    inst->i_imageblend = colour & 0xFFFFFF;
    inst->i_imagealpha = static_cast<float>(colour >> 24) / 255.0f;
    // The angle is zeroed before the plain-draw flag is computed, and is only then set through
    // SetImageAngle.
    inst->i_imageangle = 0.0f;
    inst->UpdatePlainDrawFlag();
    inst->SetImageAngle(f32(ROOM_INST_ANGLE));
    // Current_Object holds the instance's object during body creation and placement, and the
    // caller's value is put back afterwards.
    const int32_t savedObject = Current_Object;
    Current_Object = object;
    inst->CreatePhysicsBody(this);
    Place(inst, true);
    Current_Object = savedObject;
    // A refused list (reported by the manager) only leaves the id unrecorded.
    void* grown = MemoryManager::ReAlloc(m_pCreatedFromStorage,
                                         sizeof(int32_t) * static_cast<size_t>(m_numCreatedFromStorage + 1),
                                         MX_TAG, true);
    if (grown != nullptr) {
      m_pCreatedFromStorage = static_cast<int32_t*>(grown);
      // The created-from-storage list grows by one int per instance, so a third instance
      // re-allocates it to 12 bytes.
      m_pCreatedFromStorage[m_numCreatedFromStorage++] = inst->i_id;
    }
  }

  ClearTiles();
  const uint8_t* tiles = source->m_pStoredTiles;
  const int32_t tileCount = StoredCount(tiles);
  if (tileCount > 0) {
    // The capacity counts every record, including null entries, while the count below grows only
    // for non-null ones, so the count never exceeds the capacity.
    m_Tiles.capacity = tileCount;
    m_Tiles.items = static_cast<RTile*>(MemoryManager::Alloc(sizeof(RTile) * static_cast<size_t>(tileCount), MX_TAG, true));
  }
  for (int32_t i = 0; i < tileCount; ++i) {
    const uint8_t* r = StoredRecord(tiles, i);
    if (r == nullptr) continue;
    auto s32 = [r](int64_t field) { return ImageRead<int32_t>(r, field); };
    // Writes at the current count, then increments it, so skipped null records leave no gaps.
    RTile& t = m_Tiles.items[m_Tiles.count++];
    t.x = static_cast<float>(s32(ROOM_TILE_X));
    t.y = static_cast<float>(s32(ROOM_TILE_Y));
    t.index = s32(ROOM_TILE_BACKGROUND);
    t.xo = s32(ROOM_TILE_LEFT);
    t.yo = s32(ROOM_TILE_TOP);
    t.w = s32(ROOM_TILE_WIDTH);
    t.h = s32(ROOM_TILE_HEIGHT);
    t.depth = static_cast<float>(s32(ROOM_TILE_DEPTH));
    t.id = s32(ROOM_TILE_ID);
    t.xscale = ImageRead<float>(r, ROOM_TILE_XSCALE);
    t.yscale = ImageRead<float>(r, ROOM_TILE_YSCALE);
    const uint32_t colour = ImageRead<uint32_t>(r, ROOM_TILE_COLOUR);
    t.blend = static_cast<int32_t>(colour & 0xFFFFFF);
    t.alpha = static_cast<float>(colour >> 24) / 255.0f;
    // Every tile built from storage starts visible, whatever it was when stored.
    t.visible = true;
  }
}
