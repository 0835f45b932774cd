/*
 * Implements the instance and game commands. Creation goes through Create, which checks the
 * object, lets a per-command lambda place the instance in Run_Room, and then runs the Pre-Create
 * and Create events. Destruction and object changes run their events directly through
 * Perform_Event, and the point variants walk the room's active list through AtPoint. Ending and
 * restarting set New_Room requests, with ending first running the game-end scripts. Screenshots
 * grab the window region and write it as a PNG.
 */
#include "runner/instance/instance_commands.h"

#include <cstdio>

#include "code/code.h"
#include "code/error.h"
#include "code/vm.h"
#include "core/memory_manager.h"
#include "core/console.h"
#include "core/variable_global.h"
#include "gfx/image_png_write.h"
#include "gfx/screen_grab.h"
#include "net/debug_tags.h"
#include "resource/sprite.h"
#include "room/layer_manager.h"
#include "room/room.h"
#include "runner/load/code_binding.h"
#include "runner/event/event_perform.h"
#include "runner/load/game_flags.h"
#include "runner/instance/instance.h"
#include "runner/step/instance_change.h"
#include "runner/object/object_type.h"
#include "runner/run/run_state.h"

// Set only while the game-end script loop in Command_EndGame runs.
bool g_InEndGame = false;

namespace {
// Event type numbers for Perform_Event; each of these events is run with subtype 0.
constexpr int kEventCreate = 0, kEventDestroy = 1, kEventCleanUp = 12, kEventPreCreate = 14;

// A non-fatal action error made of a fixed text and a number.
void ReportNumber(const char* prefix, int number) {
  // 96 bytes hold the longest prefix used here plus any int, and snprintf truncates rather than
  // overruns.
  char message[96];
  std::snprintf(message, sizeof message, "%s%d", prefix, number);
  Error_Show_Action(message, false);
}

bool ObjectExists(int obj) {
  if (g_ObjectHash.Find(obj) != nullptr) return true;
  ReportNumber("Asking to change into non-existing object: ", obj);
  return false;
}

// The change itself, the object already checked.
void Change(CInstance* inst, int obj, bool perform) {
  // Changing into the current object does nothing, even with perform, so no events run.
  if (obj == inst->i_objectindex) return;
  if (!perform) {
    inst->ChangeObjectIndex(obj);
    return;
  }
  // An instance already destroyed by Command_Destroy skips Destroy and Clean Up so they never run
  // twice, but it still gets the new object and its creation events.
  if ((inst->m_InstFlags & INSTANCE_FLAG_DESTROY_PERFORMED) == 0) {
    Perform_Event(inst, inst, kEventDestroy, 0);
    Perform_Event(inst, inst, kEventCleanUp, 0);
  }
  inst->ChangeObjectIndex(obj);
  Perform_Event(inst, inst, kEventPreCreate, 0);
  Perform_Event(inst, inst, kEventCreate, 0);
}

// Calls act(instance) for every active instance covering the point; the next one is taken first.
template <typename Act>
void AtPoint(float x, float y, Act act) {
  if (Run_Room == nullptr) return;
  for (CInstance* inst = Run_Room->m_Active.m_pFirst; inst != nullptr;) {
    // The next link is read before act runs, so the walk continues from the saved link whatever
    // act does to the current instance.
    CInstance* next = inst->m_pNext;
    if (inst->Collision_Point(x, y, true)) act(inst);
    inst = next;
  }
}
}  // namespace

namespace {
// Creation: the object checked, the room places the instance (`place`), then its creation events run.
template <typename Place>
CInstance* Create(int obj, Place place) {
  // Checks with Object_Exists rather than ObjectExists so this message is the one reported; a
  // missing room then gives null with no message.
  if (!Object_Exists(obj)) {
    ReportNumber("Creating instance for non-existing object: ", obj);
    return nullptr;
  }
  if (Run_Room == nullptr) return nullptr;
  CInstance* inst = place(Run_Room);
  if (inst == nullptr) return nullptr;
  Perform_Event(inst, inst, kEventPreCreate, 0);
  Perform_Event(inst, inst, kEventCreate, 0);
  // The created flag is set only after both creation events have run.
  inst->m_InstFlags |= INSTANCE_FLAG_CREATED;
  return inst;
}
}  // namespace

CInstance* Command_Create(int obj, float x, float y) {
  return Create(obj, [&](CRoom* room) { return room->AddInstance(x, y, obj); });
}

CInstance* Command_Create_Moving(int obj, float x, float y, float speed, float direction) {
  return Create(obj, [&](CRoom* room) {
    CInstance* inst = room->AddInstance(x, y, obj);
    if (inst != nullptr) {
      inst->SetSpeed(speed);
      inst->SetDirection(direction);
    }
    return inst;
  });
}

CInstance* Command_Create_Depth(int obj, float x, float y, int depth) {
  return Create(obj, [&](CRoom* room) { return room->AddInstance(x, y, depth, obj); });
}

CInstance* Command_Create_Layer(int obj, float x, float y, int layerId) {
  return Create(obj, [&](CRoom* room) -> CInstance* {
    CLayer* layer = CLayerManager::GetLayerFromID(room, layerId);
    if (layer == nullptr) {
      dbg_csol->Output("Specified layer does not exist\n");
      return nullptr;
    }
    return room->AddInstance(x, y, layer, obj);
  });
}

CInstance* Command_Create_Layer(int obj, float x, float y, const char* layerName) {
  return Create(obj, [&](CRoom* room) -> CInstance* {
    CLayer* layer = CLayerManager::GetLayerFromName(room, layerName);
    if (layer == nullptr) {
      // A null name is printed as empty text in the message.
      QJError("instance_create_layer :: specified layer \"%s\" does not exist", layerName != nullptr ? layerName : "");
      return nullptr;
    }
    return room->AddInstance(x, y, layer, obj);
  });
}

void Command_Destroy(CInstance* inst) {
  // The flag is set before the events run, so a Destroy event that destroys the same instance
  // again returns here at once.
  if ((inst->m_InstFlags & INSTANCE_FLAG_DESTROY_PERFORMED) != 0) return;
  inst->m_InstFlags |= INSTANCE_FLAG_DESTROY_PERFORMED;
  Perform_Event(inst, inst, kEventDestroy, 0);
  Perform_Event(inst, inst, kEventCleanUp, 0);
  // The instance is only marked and counted here, and the dirty flag of the list it is in,
  // deactivated or active, is set.
  inst->m_InstFlags |= INSTANCE_FLAG_MARKED;
  ++CInstance::ms_markedCount;
  if (inst->IsDeactivated()) g_DeactiveListDirty = true;
  else g_ActiveListDirty = true;
}

void Command_Change(CInstance* inst, int obj, bool perform) {
  if (ObjectExists(obj)) Change(inst, obj, perform);
}

void Command_DestroyAt(float x, float y) { AtPoint(x, y, Command_Destroy); }

void Command_ChangeAt(float x, float y, int obj, bool perform) {
  // The object is checked once, before the walk, so a missing object gives one error and no
  // instance is touched.
  if (!ObjectExists(obj)) return;
  AtPoint(x, y, [&](CInstance* inst) { Change(inst, obj, perform); });
}

void Command_SetSprite(CInstance* inst, int sprite) {
  if (Sprite_Exists(sprite)) inst->SetSpriteIndex(sprite);
  else ReportNumber("Setting instance to non-existing sprite: ", sprite);
}

void Command_EndGame() {
  if (g_DebuggerRestartingGame) return;  // the debugger's restart ends and starts the game itself
  g_InEndGame = true;
  CInstance* global = AsInstance(g_pGlobal);
  // After a first call the count is -1, so the loop body never runs again.
  for (int i = 0; g_pGameEndScripts != nullptr && i < g_numGameEndScripts; ++i) {
    // Each script gets a fresh CCode and runs with the global instance as both self and other; its
    // result is freed and the code deleted.
    auto* code = new CCode(g_pGameEndScripts[i], false);
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    Code_Execute(global, global, code, &result, 0);
    FREE_RValue(&result);
    delete code;
  }
  g_numGameEndScripts = -1;  // they never run again
  g_InEndGame = false;
  New_Room = ROOM_CHANGE_END_GAME;
}

void Command_RestartGame() {
  New_Room = ROOM_CHANGE_RESTART;
  if (g_isVorn) Debug_AddTag(2, "Game restarted");
}

bool Command_ScreenShot(const char* fileName) {
  if (fileName == nullptr || fileName[0] == '\0') {
    Error_Show_Action("Trying to save screen to empty image file name.", false);
    return false;
  }
  // The region size goes in, and the grab may replace it with the size actually read, which is the
  // size the PNG uses.
  int width = GR_Window_Get_Region_Width(), height = GR_Window_Get_Region_Height();
  uint8_t* pixels = Graphics::GrabScreenRect(width, height, 0, 0, &width, &height);
  if (pixels == nullptr) return false;
  // A game file name like any other: the picture lands in the save area, and a name leading out of it
  // writes nothing.
  const bool written = WritePNG32(fileName, pixels, width, height);
  // The pixel buffer is freed whether or not the write succeeded.
  MemoryManager::Free(pixels);
  return written;
}
