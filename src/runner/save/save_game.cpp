// Saving the game state and carrying out queued loads. A load reads the whole state into staged values and
// new room objects first; only a state read completely and naming a live current room is applied, so a
// refused state leaves the game as it was.
#include "runner/save/save_game.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "code/debug_functions.h"
#include "code/error.h"
#include "code/variable_access.h"
#include "core/code_variable.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/variable_global.h"
#include "data/buffer_table.h"
#include "data/buffer_values.h"
#include "data/load_save.h"
#include "data/variable_global_save.h"
#include "draw/camera_manager.h"
#include "input/virtual_keys_save.h"
#include "net/debug_tags.h"
#include "room/layer_manager.h"
#include "room/room.h"
#include "room/room_load.h"
#include "room/room_table.h"
#include "room/room_views.h"
#include "runner/collision/collision.h"
#include "runner/instance/instance.h"
#include "runner/load/game_flags.h"
#include "runner/object/object_type.h"
#include "runner/run/run_state.h"

IBuffer* g_loadGameStateBuffer = nullptr;
int g_loadGameStateBufferIndex = -1;
int32_t g_saveGameVersion = SAVE_GAME_VERSION;

int32_t Get_SaveGameVersion() { return g_saveGameVersion; }

namespace {

// Debugger tag kind of the save and load notes.
constexpr int kDebugTagSaveLoad = 2;
// The least bytes a room slot takes: its present flag.
constexpr int kRoomSlotMinBytes = 4;
// The longest path of a saved game file.
constexpr int kSaveNameSize = 1024;

bool LiveRoom(const CRoom* room) { return room != nullptr && room != FREED_ROOM; }

CRoom* RoomSlot(int i) { return Run_Room_List.items[i]; }

// Whether a value (or an element of an array in it) is one the saved state keeps only the kind of: a struct
// or method value, an accessor or an iterator would come back with a null payload.
bool KindOnly(const RValue& v, int depth) {
  switch (KindOf(&v)) {
    case VALUE_OBJECT:
    case VALUE_ACCESSOR:
    case VALUE_ITERATOR:
      return true;
    case VALUE_ARRAY: {
      const RefDynamicArrayOfRValue* a = v.pRefArray;
      if (a == nullptr || depth >= 4096) return false;  // the writer saves deeper arrays as undefined
      for (int r = 0; r < a->length; ++r)
        for (int c = 0; c < a->m_Array[r].length; ++c)
          if (KindOnly(a->m_Array[r].arr[c], depth + 1)) return true;
      return false;
    }
    default:
      return false;
  }
}

const char* SlotName(QJObjectBase* holder, int slot, char* scratch, size_t size) {
  const char* name = Code_Variable_Slot_Name(holder, slot);
  if (name != nullptr) return name;
  std::snprintf(scratch, size, "slot %d", slot);
  return scratch;
}

// Names the first variable whose value the state could not keep (a global, or a variable of an instance of
// a room that is saved) into `what`; false when there is none.
bool FindKindOnlyValue(char* what, size_t size) {
  char scratch[32];
  for (int slot = 0; g_pGlobal != nullptr && slot < g_nGlobalVariables && static_cast<uint32_t>(slot) < g_pGlobal->m_numSlots; ++slot) {
    if (!KindOnly(*Variable_SlotCell(g_pGlobal, slot), 0)) continue;
    std::snprintf(what, size, "global.%s", SlotName(g_pGlobal, slot, scratch, sizeof scratch));
    return true;
  }
  for (int32_t i = 0; i < Run_Room_List.length; ++i) {
    CRoom* room = RoomSlot(i);
    if (!LiveRoom(room)) continue;
    for (const CInstanceList* list : {&room->m_Active, &room->m_Deactive}) {
      for (CInstance* inst = list->m_pFirst; inst != nullptr; inst = inst->m_pNext) {
        if (inst->m_numSlots == 0) continue;
        for (int slot = 0; slot < g_nInstanceVariables && static_cast<uint32_t>(slot) < inst->m_numSlots; ++slot) {
          if (!KindOnly(*Variable_SlotCell(inst, slot), 0)) continue;
          std::snprintf(what, size, "%s.%s of instance %d",
                        inst->m_pObject != nullptr && inst->m_pObject->m_pName != nullptr ? inst->m_pObject->m_pName : "<undefined>",
                        SlotName(nullptr, slot, scratch, sizeof scratch), inst->i_id);
          return true;
        }
      }
    }
  }
  return false;
}

// Deletes a room read from a state that is not applied: its instances go without events (they never ran).
void DiscardRoom(CRoom* room) {
  room->ClearInstances();
  room->ClearDeactiveInstances();
  delete room;
}

// A whole state read from a buffer, not yet applied.
struct SavedGame {
  SavedGame() = default;
  SavedGame(const SavedGame&) = delete;
  SavedGame& operator=(const SavedGame&) = delete;
  ~SavedGame() {
    for (CRoom* room : rooms)
      if (room != nullptr) DiscardRoom(room);
  }
  GlobalStateSaved head;
  GlobalsSaved globals;
  CamerasSaved cameras;
  int32_t maxId = 0;
  int32_t maxTileId = 0;
  std::vector<CRoom*> rooms;  // one per slot, null where no room was saved
  VirtualKeysSaved keys;
};

bool ReadSavedGame(IBuffer* b, SavedGame* s) {
  BufferValueCheck check;
  if (!GlobalState_Read(b, &s->head)) return false;
  if (!Variable_Global_Read(b, &s->globals) || !CCameraManager::ReadSaved(b, &s->cameras)) return false;
  const int32_t slots = BufferReadS32(b);
  s->maxId = BufferReadS32(b);
  s->maxTileId = BufferReadS32(b);
  if (!check.Ok() || !BufferCountFits(b, slots, kRoomSlotMinBytes)) return false;
  s->rooms.assign(static_cast<size_t>(slots), nullptr);
  for (int32_t i = 0; i < slots; ++i) {
    if (BufferReadS32(b) == 0) continue;
    s->rooms[i] = new CRoom();
    if (!check.Ok() || !s->rooms[i]->DeSerialise(b, false)) return false;
  }
  if (!VirtualKeys_Read(b, &s->keys) || !check.Ok()) return false;
  // A state must name a room it holds as the current one: the game cannot run on without a room.
  const int32_t current = s->head.currentRoom;
  return current >= 0 && current < slots && s->rooms[current] != nullptr;
}

// Empties the running room and the id map, and deletes every room of the list.
void DropLiveRooms() {
  if (Run_Room != nullptr) {
    Run_Room->ClearInstances();
    Run_Room->ClearDeactiveInstances();
  }
  Object_ClearAllInstanceInfo();
  FINALIZE_Instance_Class();
  CRoom* const running = Run_Room;
  for (int32_t i = 0; i < Run_Room_List.length; ++i) {
    CRoom* room = RoomSlot(i);
    Run_Room_List.items[i] = nullptr;
    if (!LiveRoom(room)) continue;
    // The cameras of its views belong to the loaded state now.
    if (g_isVorn)
      for (CViewTW* view : room->m_pViews) view->camera_id = -1;
    if (room == running) Run_Room_Set(nullptr);
    delete room;
  }
  Run_Room_Set(nullptr);
}

void ApplySavedGame(SavedGame* s) {
  GlobalState_Apply(&s->head);
  Variable_Global_Apply(&s->globals);
  g_CM.ApplySaved(&s->cameras);
  DropLiveRooms();
  room_maxid = s->maxId;
  room_maxtileid = s->maxTileId;
  const int32_t slots = static_cast<int32_t>(s->rooms.size());
  if (slots == 0) {
    Run_Room_List_SetLength(0);
  } else {
    Run_Room_List_SetLength(slots);
    for (int32_t i = 0; i < slots; ++i) {
      Run_Room_List.items[i] = s->rooms[i];
      if (s->rooms[i] != nullptr) CLayerManager::FinishLoadedRoom(s->rooms[i], i == Current_Room);
    }
  }
  s->rooms.clear();
  Run_Room_Set(Run_Room_List.items[Current_Room]);
  Draw_Room_SetSize();
  Run_Room->RegisterLoadedInstances();
  RebuildTree(true);
  VirtualKeys_Apply(s->keys);
}

// What the queued load reads, for the report of a refused state: the file's name or the game's buffer.
char s_loadSource[kSaveNameSize] = "";

// Queues a buffer the runner made (its handle `runnerIndex`), read from `source`.
bool Queue(IBuffer* buffer, int runnerIndex, const char* source) {
  g_loadGameStateBuffer = buffer;
  g_loadGameStateBufferIndex = runnerIndex;
  std::snprintf(s_loadSource, sizeof s_loadSource, "%s", source);
  if (DebugTagsEnabled()) Debug_AddTag(kDebugTagSaveLoad, "Load game");
  return true;
}

}  // namespace

int Command_SaveGame(int bufferIndex) {
  IBuffer* b = GetIBuffer(bufferIndex);
  if (b == nullptr) return 0;
  // A room that cannot be saved refuses the whole state before a byte is written.
  for (int32_t i = 0; i < Run_Room_List.length; ++i) {
    CRoom* room = RoomSlot(i);
    if (LiveRoom(room) && room->m_pPhysicsWorld != nullptr) {
      QJError("ERROR: game_save unavailable for rooms using physics");
      return 0;
    }
  }
  // A struct or method value would come back empty: the state is refused, naming the variable.
  char what[256];
  if (FindKindOnlyValue(what, sizeof what)) {
    dbg_csol->Output("ERROR: game_save cannot save %s: it holds a struct or method value\n", what);
    return 0;
  }
  const int32_t position = b->m_Position;
  const int32_t used = b->m_UsedSize;
  BufferValueCheck check;
  bool refused = false;
  GlobalState_Serialise(b);
  Variable_Global_Serialise(b);
  g_CM.Serialize(b);
  BufferWriteS32(b, Run_Room_List.length);
  BufferWriteS32(b, room_maxid);
  BufferWriteS32(b, room_maxtileid);
  for (int32_t i = 0; i < Run_Room_List.length && !refused; ++i) {
    CRoom* room = RoomSlot(i);
    BufferWriteBool(b, LiveRoom(room));
    if (LiveRoom(room)) refused = !room->Serialise(b);
  }
  VirtualKeys_Serialise(b);
  if (refused || !check.Ok()) {
    b->m_Position = position;
    b->m_UsedSize = used;
    return 0;
  }
  if (DebugTagsEnabled()) Debug_AddTag(kDebugTagSaveLoad, "Save game");
  return Run_Room_List.length;
}

bool Command_SaveGame(const char* name) {
  if (name == nullptr) return false;
  const int index = CreateBuffer(SAVE_GAME_FILE_BUFFER_SIZE, eBuffer_Grow, 1);
  if (index < 0) return false;
  bool written = false;
  char path[kSaveNameSize];
  if (Command_SaveGame(index) != 0 && LoadSave::_GetSaveFileName(path, sizeof path, name)) {
    IBuffer* b = GetIBuffer(index);
    written = LoadSave::WriteFile(name, b->m_pData, b->m_Position, nullptr);
  }
  FreeIBuffer(index);
  return written;
}

bool Command_LoadGame(int bufferIndex) {
  if (g_loadGameStateBuffer != nullptr) {
    dbg_csol->Output("WARNING: Load game being ignored due to load game already queued\n");
    return false;
  }
  IBuffer* b = GetIBuffer(bufferIndex);
  if (b == nullptr) {
    dbg_csol->Output("WARNING: No buffer available for %d\n", bufferIndex);
    return false;
  }
  // The load happens at the start of the next step, and the game may free or rewrite its buffer before
  // then: the request keeps its own copy of the bytes from the buffer's position on.
  const int32_t from = std::clamp(b->m_Position, 0, std::max(b->m_UsedSize, 0));
  const int32_t length = std::max(b->m_UsedSize, 0) - from;
  const int copyIndex = CreateBuffer(std::max(length, 1), eBuffer_Grow, 1);
  IBuffer* copy = GetIBuffer(copyIndex);
  if (copy == nullptr) {
    dbg_csol->Output("WARNING: No buffer available for %d\n", copyIndex);
    return false;
  }
  if (length > 0) copy->Write(b->m_pData + from, 1, length);
  copy->Seek(eBuffer_Start, 0);
  char source[32];
  std::snprintf(source, sizeof source, "buffer %d", bufferIndex);
  return Queue(copy, copyIndex, source);
}

bool Command_LoadGame(const char* name) {
  if (name == nullptr) {
    dbg_csol->Output("WARNING: Game load failed, null filename passed\n");
    return false;
  }
  char path[kSaveNameSize] = "";
  if (!LoadSave::SaveFileExists(name) || !LoadSave::_GetSaveFileName(path, sizeof path, name)) {
    if (!LoadSave::BundleFileExists(name) || !LoadSave::_GetBundleFileName(path, sizeof path, name)) path[0] = '\0';
  }
  int length = 0;
  char* bytes = path[0] != '\0' ? LoadSave::_ReadFile(path, &length) : nullptr;
  if (bytes == nullptr) {
    dbg_csol->Output("WARNING: Game load failed, %s not found\n", path[0] != '\0' ? path : name);
    return false;
  }
  if (g_loadGameStateBuffer != nullptr) {
    MemoryManager::Free(bytes);
    dbg_csol->Output("WARNING: Load game being ignored due to load game already queued\n");
    return false;
  }
  const int index = CreateBuffer(length, eBuffer_Grow, 1);
  IBuffer* b = GetIBuffer(index);
  if (b == nullptr) {
    MemoryManager::Free(bytes);
    dbg_csol->Output("WARNING: No buffer available for %d\n", index);
    return false;
  }
  b->Write(bytes, 1, length);
  b->Seek(eBuffer_Start, 0);
  MemoryManager::Free(bytes);
  return Queue(b, index, path);
}

void SaveGame_ClearQueue() {
  if (g_loadGameStateBufferIndex != -1) FreeIBuffer(g_loadGameStateBufferIndex);
  g_loadGameStateBuffer = nullptr;
  g_loadGameStateBufferIndex = -1;
}

bool Check_LoadGameState() {
  IBuffer* b = g_loadGameStateBuffer;
  if (b == nullptr) return false;
  bool loaded = false;
  {
    SavedGame saved;
    BufferValueFailure_Reset();
    if (ReadSavedGame(b, &saved)) {
      ApplySavedGame(&saved);
      loaded = true;
    } else {
      // The game was told the load was queued: say why nothing changed, and where the damage starts.
      const int64_t first = BufferValueFailure_FirstOffset();
      dbg_csol->Output("Error on load\nsaved game %s at offset %lld\n", s_loadSource,
                       static_cast<long long>(first >= 0 ? first : b->m_Position));
    }
  }
  SaveGame_ClearQueue();
  return loaded;
}
