#pragma once
// The script object world of the script benchmarks, started once per process: the memory manager, the
// collector, the slot names of script objects (slots 0 and 1 are objects' internal slots).
#include "core/code_variable.h"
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
