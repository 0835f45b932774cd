/*
 * Loads the room table. Room_Init empties it and resets the display scale, the display offset and
 * the GUI layer. Room_LoadOrder validates the header's room order in full before replacing
 * g_RoomOrder. Room_Load builds a CRoom for each non-zero slot of the ROOM chunk and keeps a copy
 * of each name. The set of converted instance records is cleared before and after the slot loop
 * and on failure, so no chunk inherits another's entries.
 */
#include "room/room_load.h"

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "draw/camera_manager.h"
#include "room/gui_layer.h"
#include "room/room.h"
#include "room/room_display.h"
#include "room/room_table.h"
#include "runner/load/game_data.h"
#include "runner/load/header.h"
#include "runner/load/load_error.h"

int32_t room_maxid = 0;
int32_t room_maxtileid = 0;

void Room_Init() {
  Room_Free();
  g_DisplayScaleX = g_DisplayScaleY = 1.0f;
  g_DisplayOffsetX = g_DisplayOffsetY = 0.0f;
  GUI_Layer_Reset();
}

bool Room_LoadOrder(const uint8_t* header, int64_t size, int version) {
  const int64_t at = HeaderRoomOrderOffset(version);
  if (header == nullptr || at + 4 > size) return false;
  const uint32_t count = ImageRead<uint32_t>(header, at);
  // Every entry must fit after the count: with size 40 and at 8, at most (40 - 8 - 4) / 4 = 7
  // rooms.
  if (4 * static_cast<int64_t>(count) > size - at - 4) return false;
  for (uint32_t i = 0; i < count; ++i)
    if (ImageRead<int32_t>(header, at + 4 + 4 * int64_t{i}) < 0) return false;
  // The old order is freed only after the new one has been fully validated, so a rejected order
  // leaves the previous one in place.
  MemoryManager::Free(g_RoomOrder.items);
  g_RoomOrder = RoomOrder{};
  if (count == 0) return true;
  g_RoomOrder.items = static_cast<int32_t*>(MemoryManager::Alloc(sizeof(int32_t) * count, MX_TAG, true));
  for (uint32_t i = 0; i < count; ++i) g_RoomOrder.items[i] = ImageRead<int32_t>(header, at + 4 + 4 * int64_t{i});
  g_RoomOrder.count = static_cast<int32_t>(count);
  return true;
}

void Room_Set_maxid(int id) { room_maxid = id; }
void Room_Set_maxtileid(int id) { room_maxtileid = id; }

bool Room_Load(const uint8_t* body, int64_t size, const uint8_t* image) {
  // The loader owns a writable image: stored instance records are rewritten in place.
  auto* writable = const_cast<uint8_t*>(image);
  const int64_t at = body - image;
  uint32_t count = 0;
  if (!ReadTableCount("ROOM", body, size, at, 4, &count)) return false;
  Room_FreeSlots();
  // At least one slot is allocated, so an empty chunk still gets non-null arrays.
  const size_t slots = count > 0 ? count : 1;
  g_RoomItems.items = static_cast<CRoom**>(MemoryManager::Alloc(sizeof(CRoom*) * slots, MX_TAG, true));
  g_RoomNames.items = static_cast<char**>(MemoryManager::Alloc(sizeof(char*) * slots, MX_TAG, true));
  g_RoomItems.count = g_RoomNames.count = static_cast<int32_t>(count);
  Room_ForgetConvertedRecords();
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t record = ImageRead<uint32_t>(body, 4 + 4 * int64_t{i});
    if (record == 0) continue;
    auto* room = new CRoom();
    g_RoomItems.items[i] = room;
    // On failure the partly loaded room stays in its slot, and the loop stops at once.
    if (!room->LoadFromChunk(writable, g_nWADSize, record, static_cast<int>(i))) {
      Room_ForgetConvertedRecords();
      return false;
    }
    g_RoomNames.items[i] = room->m_pName != nullptr ? QJStrDup(room->m_pName) : nullptr;
  }
  Room_ForgetConvertedRecords();
  // Cameras made later do not reuse the slots of the cameras made for the room views.
  g_CM.SetFreeSlotStart(g_CM.GetLastCreatedID());
  return true;
}

bool Room_Prepare() { return true; }
