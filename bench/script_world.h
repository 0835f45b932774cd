#pragma once
// The script object world of the script benchmarks, started once per process: the memory manager, the
// collector, the slot names of script objects (slots 0 and 1 are objects' internal slots).
#include "core/code_variable.h"
#include "core/context_stack.h"
#include "core/memory_manager.h"
#include "core/variable_global.h"
#include "script/garbage_collector.h"
#include "script/slot_table.h"

inline void StartScriptWorld() {
  static const bool started = [] {
    MemoryManager::Init();
    INITIALIZE_GarbageCollector();
    INITIALIZE_SlotObjects();
    Code_Variable_FindAlloc_Slot_From_Name(nullptr, "[[internal slot 0]]");
    Code_Variable_FindAlloc_Slot_From_Name(nullptr, "[[internal slot 1]]");
    g_nInstanceVariables = 4;
    return true;
  }();
  (void)started;
}

// Frees every script object made so far. The world runs without the collector, and FreeAllObjects frees
// nothing then, so the collector is named on for the call; the standard objects it frees with the rest are
// built again when `rebuild` is given.
inline void FreeScriptObjects(void (*rebuild)() = nullptr) {
  const bool collector = g_fJSGarbageCollection;
  g_fJSGarbageCollection = true;
  FreeAllObjects();
  g_fJSGarbageCollection = collector;
  if (rebuild != nullptr) rebuild();
}
