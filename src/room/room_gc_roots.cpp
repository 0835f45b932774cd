#include "room/room_gc_roots.h"

#include "data/ds_gc.h"
#include "draw/camera_manager.h"
#include "room/layer_manager.h"
#include "room/room.h"
#include "runner/instance/instance.h"
#include "script/garbage_collector.h"
#include "script/gc_roots.h"

namespace {
// Calls fn for each instance of the running room's active and deactivated lists and the layer manager's and
// camera manager's script instances (the room's roots); nothing when no room runs.
template <typename F>
void ForEachRoomRoot(F fn) {
  if (Run_Room == nullptr) return;
  for (CInstance* i = Run_Room->m_Active.m_pFirst; i != nullptr; i = i->m_pNext) fn(i);
  for (CInstance* i = Run_Room->m_Deactive.m_pFirst; i != nullptr; i = i->m_pNext) fn(i);
  if (CLayerManager::m_pScriptInstance != nullptr) fn(CLayerManager::m_pScriptInstance);
  if (g_CM.m_pScriptInstance != nullptr) fn(g_CM.m_pScriptInstance);
}

void AddDynamicRoots(CGCGeneration* gen) {
  if (Run_Room == nullptr) return;
  ForEachRoomRoot([gen](CInstance* inst) { gen->AddDynamicRoot(inst, true); });
  DS_Add4GC(gen);
}

void Mark(uint32_t* bitmap, int words) {
  if (Run_Room == nullptr) return;
  ForEachRoomRoot([=](CInstance* inst) {
    g_FirstTime = true;
    inst->Mark4GC(bitmap, words);
  });
  DS_Mark4GC(bitmap, words);
}

void MarkRootsOnly(uint32_t* bitmap, int words) {
  if (Run_Room == nullptr) return;
  ForEachRoomRoot([=](CInstance* inst) { inst->MarkThisOnly4GC(bitmap, words); });
  DS_MarkOnlyChildren4GC(bitmap, words);
}
}  // namespace

void Room_RegisterGCRoots() {
  GCRootHooks hooks;
  hooks.add_dynamic_roots = AddDynamicRoots;
  hooks.mark = Mark;
  hooks.mark_roots_only = MarkRootsOnly;
  GC_RegisterRootHooks(hooks);
}
