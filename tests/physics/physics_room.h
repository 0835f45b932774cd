#pragma once
// The start every physics suite shares: the shared state reset, the memory manager and a fresh error state
// that logs without the error window, and `room` as the current room.
#include "code/error.h"
#include "core/memory_manager.h"
#include "room/room.h"
#include "support/shared_state.h"

inline void StartPhysicsRoom(CRoom& room) {
  ResetSharedState();
  MemoryManager::Init();
  INITIALIZE_Code_Error();
  g_fNoErrorWindow = true;
  Run_Room = &room;
}
