// Game start and end, and room changes: the order of the events they raise (instance creation, Game Start,
// the room's creation code, Room Start, Room End, Game End) is what game code relies on.
#include "runner/step/room_transitions.h"

#include <cstdlib>

#include "audio/audio_voice.h"
#include "code/code.h"
#include "code/error.h"
#include "code/random.h"
#include "core/context_stack.h"
#include "core/memory_manager.h"
#include "core/timing.h"
#include "core/variable_global.h"
#include "draw/camera.h"
#include "draw/camera_manager.h"
#include "draw/draw_lifecycle.h"
#include "draw/window_settings.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/render_setters.h"
#include "gfx/render_state_manager.h"
#include "gfx/shape_draw.h"
#include "input/io_state.h"
#include "input/virtual_keys.h"
#include "net/debug_tags.h"
#include "particle/particle_lifecycle.h"
#include "resource/extension.h"
#include "resource/font.h"
#include "resource/game_options.h"
#include "room/layer_manager.h"
#include "room/room.h"
#include "room/room_table.h"
#include "room/room_views.h"
#include "runner/collision/collision.h"
#include "runner/event/event_context.h"
#include "runner/step/event_pass.h"
#include "runner/event/event_perform.h"
#include "runner/load/game_flags.h"
#include "runner/step/game_step.h"
#include "runner/save/save_game.h"
#include "runner/step/instance_change.h"
#include "runner/object/object_lists.h"
#include "runner/run/run_state.h"
#include "runner/run/startup_flags.h"
#include "script/garbage_collector.h"

bool g_GameStarted = false;
PersistentCarry g_PersistentCarry;

namespace {

// Destroys every copy still in the carry list and empties it.
void DestroyCarried() {
  for (int32_t i = 0; i < g_PersistentCarry.count; ++i) {
    delete g_PersistentCarry.items[i];
    g_PersistentCarry.items[i] = nullptr;
  }
  g_PersistentCarry.count = 0;
}

void Carry(CInstance* copy) {
  PersistentCarry& c = g_PersistentCarry;
  if (c.count == c.capacity) {
    c.capacity = c.count + 6;
    MemoryManager_SetLength(&c.items, sizeof(CInstance*) * static_cast<size_t>(c.capacity), MX_TAG);
  }
  c.items[c.count++] = copy;
}

void ResetCarry(int32_t capacity) {
  DestroyCarried();
  MemoryManager::Free(g_PersistentCarry.items);
  g_PersistentCarry.items = nullptr;
  g_PersistentCarry.capacity = 0;
  if (capacity > 0) {
    MemoryManager_SetLength(&g_PersistentCarry.items, sizeof(CInstance*) * static_cast<size_t>(capacity), MX_TAG);
    g_PersistentCarry.capacity = capacity;
  }
}

}  // namespace

void StartGame() {
  if (g_isVorn) {
    Draw_Color = g_InitialDrawColor;
    Draw_Alpha = static_cast<int32_t>(Draw_Color >> 24);
    g_GameTimer.SetFrameRate(g_WadGameSpeed);
  }
  InitRandom(0);
  Create_Object_Lists();
  Score = 0;
  Lives = -1;
  Cursor_Sprite = -1;
  Cursor_Subimage = 0;
  Transition_Kind = 0;
  if (!Extension_Initialize()) return;
  GR_Window_Set_Cursor(option_showcursor ? 0 : -1);
  GR_D3D_Set_Texture_Interpolation(g_InterpolatePixels);
  Run_Room_List_SetLength(0);
  Run_Room_List_SetLength(Room_Number());
  DestroyCarried();
  // This build never waits for a debugger. A file without rooms starts none.
  const int first = Room_First();
  if (first >= 0) {
    New_Room = first;
    StartRoom(first, true);
    if (New_Room >= 0) SwitchRoom(New_Room);
  }
  MemoryManager::DumpMemory(nullptr);
}

void SwitchRoom(int index) {
  // A room index from a loaded state may name no room: reported as room_goto reports it, and the game stops.
  if (!Room_Exists(index)) {
    Command_GotoRoom(index, 0);
    return;
  }
  if (g_isVorn && g_DebugBuild == 0)
    Debug_AddTag(2, "Room switch from %s to %s", Room_Name(Current_Room), Room_Name(index));
  memLogEvent("SwitchRoom to %s", Room_Name(index));
  EndRoom(false);
  StartRoom(index, false);
}

void EndRoom(bool endingGame) {
  CRoom* room = Run_Room;
  if (room == nullptr) return;
  // The camera manager's room end keeps the cameras of a persistent room's views.
  for (const CViewTW* view : room->m_pViews) {
    if (view->camera_id == -1) continue;
    if (CCamera* camera = g_CM.GetCamera(view->camera_id)) camera->m_persistentRoom = room->m_persistent;
  }
  if (g_isVorn) g_CM.EndRoom();
  room->RemoveMarked();
  const int32_t pending = New_Room;
  New_Room = ROOM_CHANGE_NONE;
  Perform_Event_All(EVENT_OTHER, OTHER_ROOM_END);
  room->RemoveMarked();
  if (endingGame) {
    room->CleanPersistent();
    Perform_Event_All(EVENT_OTHER, OTHER_GAME_END);
    room->RemoveMarked();
  }
  New_Room = pending;
  ParticleSystem_RemoveAllFromLayers();
  DeleteAllVirtualKeys();
  ResetCarry(10);
  for (CInstance* inst = room->m_Active.m_pFirst; inst != nullptr; inst = inst->m_pNext) {
    if ((inst->m_InstFlags & (INSTANCE_FLAG_PERSISTENT | INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED)) !=
        INSTANCE_FLAG_PERSISTENT)
      continue;
    auto* copy = new CInstance(inst->i_x, inst->i_y, inst->i_id, inst->i_objectindex, false);
    copy->Assign(inst, false);
    Carry(copy);
    inst->m_InstFlags |= INSTANCE_FLAG_MARKED;
    ++CInstance::ms_markedCount;
  }
  room->RemoveMarked();
  g_ActiveListDirty = g_DeactiveListDirty = true;
  if (!room->m_persistent) {
    CLayerManager::CleanRoomLayerRuntimeData(room);
    Run_Room_List.items[Current_Room] = nullptr;
    delete room;
    Run_Room = nullptr;
  } else {
    for (CInstance* inst = room->m_Active.m_pFirst; inst != nullptr; inst = inst->m_pNext) {
      if ((inst->m_InstFlags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED | INSTANCE_FLAG_PERSISTENT)) != 0)
        continue;
      if (inst->m_pObject != nullptr) inst->m_pObject->RemoveInstance(inst);
      const int layer = inst->m_nLayerID;
      CLayerManager::RemoveInstance(room, inst);
      inst->m_nLayerID = layer;
      CInstance::ms_ID2Instance.Delete(inst->i_id);
    }
    CLayerManager::CleanRoomLayerRuntimeData(room);
    CleanCollisions();
  }
  g_InstanceActivateDeactive.Clear();
}

namespace {

// Re-enters the instances of a persistent room kept alive since it was left.
void ReenterPersistentRoom(CRoom* room) {
  for (CInstance* inst = room->m_Active.m_pFirst; inst != nullptr; inst = inst->m_pNext) {
    if (inst->m_pObject != nullptr) inst->m_pObject->AddInstance(inst);
    CInstance::ms_ID2Instance.Insert(inst->i_id, inst);
    inst->m_InstFlags &= ~INSTANCE_FLAG_IN_COLLISION_TREE;
    CollisionInsert(inst);
  }
  for (CInstance* inst = room->m_Deactive.m_pFirst; inst != nullptr; inst = inst->m_pNext)
    inst->m_InstFlags &= ~INSTANCE_FLAG_IN_COLLISION_TREE;
  RebuildTree(true);
}

CInstance* FindActive(CRoom* room, int id) {
  for (CInstance* inst = room->m_Active.m_pFirst; inst != nullptr; inst = inst->m_pNext)
    if (inst->i_id == id) return inst;
  return nullptr;
}

// The carried persistent instances join the room: a placed instance with the same id takes the carried
// state (and none of its creation events), otherwise a new instance holds it.
void PlaceCarried(CRoom* room) {
  for (int32_t i = 0; i < g_PersistentCarry.count; ++i) {
    CInstance* copy = g_PersistentCarry.items[i];
    CInstance* inst = FindActive(room, copy->i_id);
    if (inst == nullptr) {
      inst = new CInstance(copy->i_x, copy->i_y, copy->i_id, copy->i_objectindex, false);
      if (g_isVorn) inst->i_depth = copy->i_depth;
      inst->Assign(copy, true);
      inst->RebuildPhysicsBody(room);
      inst->m_InstFlags &= ~(INSTANCE_FLAG_ON_LAYER | INSTANCE_FLAG_IN_COLLISION_TREE);
      inst->m_nLayerID = -1;
      // Active list by depth, id map, a layer, the collision mark of its object and the collision structure.
      room->AddInstance(inst);
      inst->m_InstFlags |= INSTANCE_FLAG_CARRIED_OVER;
    } else {
      if (g_isVorn) {
        inst->i_depth = copy->i_depth;
        if ((inst->m_InstFlags & INSTANCE_FLAG_ON_LAYER) != 0) CLayerManager::RemoveInstance(room, inst);
      }
      inst->Assign(copy, true);
      inst->RebuildPhysicsBody(room);
      inst->m_InstFlags = (inst->m_InstFlags & ~INSTANCE_FLAG_ON_LAYER) | INSTANCE_FLAG_CARRIED_OVER;
      inst->m_nLayerID = -1;
      CLayerManager::AddInstance(room, inst);
      inst->m_InstFlags &= ~INSTANCE_FLAG_IN_COLLISION_TREE;
    }
    delete copy;
    g_PersistentCarry.items[i] = nullptr;
  }
  ResetCarry(0);
}

// Pre-create event and code, create event and creation code of every instance the room placed, in order.
void CreatePlaced(CRoom* room) {
  for (int32_t i = 0; i < room->m_numCreatedFromStorage; ++i) {
    CInstance* inst = CInstance::ms_ID2Instance.Find(room->m_pCreatedFromStorage[i]);
    if (inst == nullptr) continue;
    if ((inst->m_InstFlags & INSTANCE_FLAG_CARRIED_OVER) != 0) {
      inst->m_InstFlags &= ~INSTANCE_FLAG_CARRIED_OVER;
      continue;
    }
    if (inst->IsMarked()) continue;
    Perform_Event_Object(inst, inst, inst->i_objectindex, EVENT_PRE_CREATE, 0);
    if (inst->m_pPreCreationCode != nullptr) Code_Execute(inst, inst, inst->m_pPreCreationCode, nullptr, 0);
    Perform_Event_Object(inst, inst, inst->i_objectindex, EVENT_CREATE, 0);
    if (inst->m_pCreationCode != nullptr) Code_Execute(inst, inst, inst->m_pCreationCode, nullptr, 0);
    inst->m_InstFlags |= INSTANCE_FLAG_CREATED;
  }
  MemoryManager::Free(room->m_pCreatedFromStorage);
  room->m_pCreatedFromStorage = nullptr;
  room->m_numCreatedFromStorage = 0;
}

// The room's creation code, outside any object's event. A headless run ends here.
void RunRoomCreationCode(CRoom* room) {
  const int32_t object = Current_Object, type = Current_Event_Type, number = Current_Event_Number;
  Current_Object = -1;
  Current_Event_Type = EVENT_TYPE_ROOM_CODE;
  Current_Event_Number = -1;
  if (!g_fJSGarbageCollection) {
    auto* temporary = new CInstance(0, 0, 0, 0, false);
    Code_Execute(temporary, temporary, room->m_pCreationCode, nullptr, 0);
    delete temporary;
  } else {
    // With the collector the global object is self and other; event code reads it through its object kind.
    auto* global = reinterpret_cast<CInstance*>(g_pGlobal);
    Code_Execute(global, global, room->m_pCreationCode, nullptr, 0);
  }
  if (g_fExitAfterFirstRoomCreationCode) exit(g_ReturnCode);
  Current_Object = object;
  Current_Event_Type = type;
  Current_Event_Number = number;
}

}  // namespace

void StartRoom(int index, bool startingGame) {
  if (!Room_Exists(index)) {
    Command_GotoRoom(index, 0);
    return;
  }
  New_Room = ROOM_CHANGE_NONE;
  if (startingGame) IO_Clear();
  Effect_Clear();
  if (index >= Run_Room_List.length) Run_Room_List_SetLength(index + 1);
  CLayerManager::OnRoomStart();
  Current_Room = index;
  CRoom* room = Run_Room_List.items[index];
  const bool fresh = room == nullptr;
  if (fresh) {
    room = new CRoom();
    Run_Room_List.items[index] = room;
    Run_Room = room;
    room->Assign(Room_Data(index), false, true);
  } else {
    Run_Room = room;
    ReenterPersistentRoom(room);
  }
  if (g_tree == nullptr) RebuildTree(true);
  if (g_isVorn) {
    g_CM.StartRoom();
    CLayerManager::BuildRoomLayerRuntimeData(room);
    ParticleSystem_AddAllToLayers();
    Draw_Room_SetSize();
  }
  PlaceCarried(room);
  if (fresh) CreatePlaced(room);
  // A room kept from before (persistent, or loaded) may hold instances destroyed while it was not running:
  // they are counted so the removal below takes them.
  for (const CInstance* inst = room->m_Active.m_pFirst; inst != nullptr; inst = inst->m_pNext)
    if (inst->IsMarked()) ++CInstance::ms_markedCount;
  room->RemoveMarked();
  if (startingGame) {
    Perform_Event_All(EVENT_OTHER, OTHER_GAME_START);
    room->RemoveMarked();
  }
  if (fresh && room->m_pCreationCode != nullptr) RunRoomCreationCode(room);
  Perform_Event_All(EVENT_OTHER, OTHER_ROOM_START);
  room->RemoveMarked();
  g_GameStarted = true;
}

void Run_EndGame() {
  EndRoom(true);
  Run_Room_List_SetLength(0);
  Run_Room = nullptr;
  if (!Extension_Finalize()) return;
  GR_Window_Set_Cursor(0);
  Audio_StopAll(true);
  GR_Text_ResetToDefault();
  g_States.Reset();
  CleanCollisions();
  MarkAndSweep(nullptr);
}

void LoadGame() {
  New_Room = ROOM_CHANGE_NONE;
  IO_Clear();
  Command_LoadGame(Load_GameName != nullptr ? Load_GameName->get() : "");
}

void FreePersistentCarry() {
  for (int32_t i = 0; i < g_PersistentCarry.count; ++i) {
    CInstance* copy = g_PersistentCarry.items[i];
    if (copy != nullptr && (!g_fJSGarbageCollection || copy->m_slotIndex != -1)) delete copy;
    g_PersistentCarry.items[i] = nullptr;
  }
  MemoryManager::Free(g_PersistentCarry.items);
  g_PersistentCarry = PersistentCarry{};
}
