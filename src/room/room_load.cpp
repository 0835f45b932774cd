#include "room/room_load.h"

#include "core/memory_manager.h"
#include "room/room_table.h"
#include "runner/game_data.h"
#include "runner/header.h"

int32_t room_maxid = 0;
int32_t room_maxtileid = 0;

void Room_Init() {
  MemoryManager::Free(g_RoomOrder.items);
  g_RoomOrder = RoomOrder{};
}

bool Room_LoadOrder(const uint8_t* header, int64_t size, int version) {
  const int64_t at = HeaderRoomOrderOffset(version);
  if (header == nullptr || at + 4 > size) return false;
  const uint32_t count = ImageRead<uint32_t>(header, at);
  if (4 * static_cast<int64_t>(count) > size - at - 4) return false;
  MemoryManager::Free(g_RoomOrder.items);
  g_RoomOrder.items =
      static_cast<int32_t*>(MemoryManager::Alloc(sizeof(int32_t) * (count > 0 ? count : 1), MX_TAG, true));
  for (uint32_t i = 0; i < count; ++i) g_RoomOrder.items[i] = ImageRead<int32_t>(header, at + 4 + 4 * int64_t{i});
  g_RoomOrder.count = static_cast<int32_t>(count);
  return true;
}

void Room_Set_maxid(int id) { room_maxid = id; }
void Room_Set_maxtileid(int id) { room_maxtileid = id; }
bool Room_Load(const uint8_t*, int64_t, const uint8_t*) { return true; }
bool Room_Prepare() { return true; }
