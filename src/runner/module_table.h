#pragma once
// The ordered table of the subsystems' records (core/module_record.h). Start-up runs every record's Init in
// table order, shut-down every Quit in the reverse order, the tests' shared reset every Reset in the reverse
// order; the chunk walk finds each chunk's reader here; the built-in families (runner/zsl_functions.cpp) and
// the resource kinds (runner/hooks/resource_families.cpp) are gathered from the records in this order, after the
// rows whose places those files pin.
//
// The fixed rows are the folders at the runner's floor and below. A folder above the runner, or a test,
// appends its own record with RegisterModule; it then takes part in everything the table drives.
#include <cstdint>
#include <span>

#include "core/module_record.h"

// Every record: the fixed rows, then the registered ones in the order they were registered.
std::span<ModuleRecord const* const> ModuleTable();

// Appends a record after the others (once: a record registered before is left where it is); Unregister takes
// it out again.
void RegisterModule(ModuleRecord const* record);
void UnregisterModule(ModuleRecord const* record);

// Each record's Init, in table order.
void InitAllModules();
// Each record's Quit, in the reverse order.
void QuitAllModules();
// Puts every module back to the state a fresh process has: each record's Reset, in the reverse order. The
// test fixtures' one reset (tests/support/shared_state.h).
void ResetAll();

// The reader of the chunk with this tag (runner/load/chunk_iterator.h's ChunkTag), or null when no record reads it.
ChunkReaderRow const* FindChunkReader(uint32_t tag);
