/*
 * Describes the room subsystem to the module system: its reset, its shut-down, the layer function
 * family, the ROOM chunk reader, and the instance and room resource kinds.
 */
#include "room/room_module.h"

#include "code/js_startup.h"
#include "room/layer_manager.h"
#include "room/room.h"
#include "room/room_lifecycle.h"
#include "room/room_load.h"
#include "room/room_table.h"

namespace {

// The layer manager's pools and ids.
void Reset() { CLayerManager::Finalize(); }

constexpr BuiltinFamily kFamilies[] = {{nullptr, CLayerManager::InitLayerFunctions}};
constexpr ChunkReaderRow kReaders[] = {{"ROOM", ReadChunk<Room_Load>}};
// The instance count is the running room's active list count, or 0 while no room runs.
constexpr ResourceKind kKinds[] = {
    {"instance", nullptr, nullptr, nullptr, nullptr, "Instances",
     [] { return Run_Room != nullptr ? Run_Room->m_Active.m_Count : 0; }, -1},
    {"room", Room_Number, Room_Find, Room_Name, Room_Exists, "Rooms", CountRooms, eJSRes_Room},
};

}  // namespace

ModuleRecord const g_RoomModule = {"room", nullptr, Reset, FINALIZE_Room_Main, kFamilies, kReaders, kKinds};
