/*
 * Keeps the room table as two parallel growable arrays, one of room pointers and one of names,
 * plus the room order and the creation code blocks that stay until the table is freed. AppendRoom
 * grows both arrays by one slot and fills them, so a new room's index is the old count. Every
 * lookup checks the range and the null slot before it reads an array. Room_Free empties the whole
 * table, while Room_FreeSlots leaves the order and the code blocks in place.
 */
#include "room/room_table.h"

#include <cstdio>
#include <cstring>

#include "code/code.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "room/room.h"

RoomItems g_RoomItems;
RoomNames g_RoomNames;
RoomOrder g_RoomOrder;
int32_t Current_Room = -1;

namespace {
// The creation code blocks of loaded rooms, freed with the table.
struct RoomCodeBlocks {
  int32_t count = 0;
  CCode** items = nullptr;
};
RoomCodeBlocks s_codes;

template <typename T>
void Grow(int32_t* count, T*** items) {
  // The array is resized to count+1 pointers and the new slot is set to null before the count goes
  // up. For example, count 3 grows to 4 pointers, items[3] becomes null and count becomes 4.
  MemoryManager_SetLength(items, sizeof(T*) * static_cast<size_t>(*count + 1), MX_TAG);
  (*items)[(*count)++] = nullptr;
}

// Appends a room and its name; its index.
int AppendRoom(CRoom* room, const char* name) {
  Grow(&g_RoomItems.count, &g_RoomItems.items);
  Grow(&g_RoomNames.count, &g_RoomNames.items);
  g_RoomItems.items[g_RoomItems.count - 1] = room;
  // The table entry and the room each hold their own copy of the name, so each is freed on its
  // own.
  g_RoomNames.items[g_RoomNames.count - 1] = QJStrDup(name);
  MemoryManager::Free(room->m_pName);
  room->m_pName = QJStrDup(name);
  return g_RoomItems.count - 1;
}

// "__newroom<n>" (at most 127 characters).
void NewRoomName(char (&name)[128], int n) { std::snprintf(name, sizeof name, "__newroom%d", n); }

// A room with run-time storage copied from `source` without making its instances.
CRoom* RuntimeCopy(CRoom* source) {
  auto* room = new CRoom();
  room->m_runtimeStorage = true;
  room->Assign(source, false, false);
  return room;
}
}  // namespace

int Room_Number() { return g_RoomItems.count; }

int CountRooms() {
  int count = 0;
  for (int i = 0; i < g_RoomItems.count; ++i) count += g_RoomItems.items[i] != nullptr ? 1 : 0;
  return count;
}

bool Room_Exists(int index) {
  return index >= 0 && index < g_RoomItems.count && g_RoomItems.items[index] != nullptr;
}

CRoom* Room_Data(int index) { return Room_Exists(index) ? g_RoomItems.items[index] : nullptr; }

const char* Room_Name(int index) {
  if (!Room_Exists(index) || index >= g_RoomNames.count || g_RoomNames.items[index] == nullptr) return "<undefined>";
  return g_RoomNames.items[index];
}

int Room_Find(char const* name) {
  if (name == nullptr) return -1;
  for (int i = 0; i < g_RoomNames.count && i < g_RoomItems.count; ++i)
    if (g_RoomItems.items[i] != nullptr && g_RoomNames.items[i] != nullptr && std::strcmp(g_RoomNames.items[i], name) == 0)
      return i;
  return -1;
}

int Room_Add() {
  char name[128];
  // The number in the name is the slot count before the append, so with 5 slots the new room lands
  // at index 5 and is named __newroom5.
  NewRoomName(name, g_RoomNames.count);
  auto* room = new CRoom();
  room->CreateWADStorage();
  return AppendRoom(room, name);
}

int Room_Duplicate(int index) {
  if (!Room_Exists(index)) return -1;
  char name[128];
  NewRoomName(name, g_RoomItems.count);
  return AppendRoom(RuntimeCopy(g_RoomItems.items[index]), name);
}

bool Room_Assign(int dst, int src) {
  if (!Room_Exists(dst) || !Room_Exists(src)) return false;
  CRoom* replaced = g_RoomItems.items[dst];
  CRoom* room = RuntimeCopy(g_RoomItems.items[src]);
  // The name string moves to the copy and the replaced room is left without one before it is
  // deleted. The table's name array is not touched.
  room->m_pName = replaced->m_pName;  // the slot keeps its name
  replaced->m_pName = nullptr;
  g_RoomItems.items[dst] = room;
  delete replaced;
  return true;
}

int Room_First() { return g_RoomOrder.count > 0 ? g_RoomOrder.items[0] : -1; }

int Room_Last() { return g_RoomOrder.count > 0 ? g_RoomOrder.items[g_RoomOrder.count - 1] : -1; }

int Room_Previous(int room) {
  // Starting at 1 means the first entry never has a previous room.
  for (int i = 1; i < g_RoomOrder.count; ++i)
    if (g_RoomOrder.items[i] == room) return g_RoomOrder.items[i - 1];
  return -1;
}

int Room_Next(int room) {
  // The scan stops at count-2 and runs backwards. With the order {4,7,9}, Room_Next(7) gives 9 and
  // Room_Next(9) gives -1.
  for (int i = g_RoomOrder.count - 2; i >= 0; --i)
    if (g_RoomOrder.items[i] == room) return g_RoomOrder.items[i + 1];
  return -1;
}

CCode* Room_KeepCode(CCode* code) {
  Grow(&s_codes.count, &s_codes.items);
  s_codes.items[s_codes.count - 1] = code;
  return code;
}

void Room_FreeSlots() {
  for (int i = 0; i < g_RoomItems.count; ++i) delete g_RoomItems.items[i];
  MemoryManager::Free(g_RoomItems.items);
  g_RoomItems = RoomItems{};
  for (int i = 0; i < g_RoomNames.count; ++i) MemoryManager::Free(g_RoomNames.items[i]);
  MemoryManager::Free(g_RoomNames.items);
  g_RoomNames = RoomNames{};
}

void Room_Free() {
  Run_Room = nullptr;
  Room_FreeSlots();
  MemoryManager::Free(g_RoomOrder.items);
  g_RoomOrder = RoomOrder{};
  // The code blocks are deleted only here, after the rooms, because copies of a room share its
  // block.
  for (int i = 0; i < s_codes.count; ++i) delete s_codes.items[i];
  MemoryManager::Free(s_codes.items);
  s_codes = RoomCodeBlocks{};
}
