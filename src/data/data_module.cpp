/*
 * Builds the data subsystem's record: a Quit routine that frees every data structure and then
 * finalizes the file functions, three built-in families each paired with its init function, and
 * seven resource kinds each paired with a function that counts its entries.
 */
#include "data/data_module.h"

#include "data/buffer_functions.h"
#include "data/buffer_table.h"
#include "data/ds_functions.h"
#include "data/ds_handles.h"
#include "data/file_functions.h"

namespace {

void Quit() {
  FreeAllDataStructures();
  FINALIZE_Function_File();
}

// File, DS and Buffers keep their places among the other folders' families (runner/zsl_functions.cpp).
constexpr BuiltinFamily kFamilies[] = {
    {"File..", InitFileFunctions},
    {"DS..", InitDataStructuresFunctions},
    {"Buffers..", InitBufferFunctions},
};

// Each kind gives its name, a display label and its counting function; the four null pointers and
// the trailing -1 are the same for every kind here.
constexpr ResourceKind kKinds[] = {
    {"ds list", nullptr, nullptr, nullptr, nullptr, "DS Lists", CountDsListEntries, -1},
    {"ds map", nullptr, nullptr, nullptr, nullptr, "DS Maps", CountDsMapEntries, -1},
    {"ds queue", nullptr, nullptr, nullptr, nullptr, "DS Queues", CountDsQueueEntries, -1},
    {"ds grid", nullptr, nullptr, nullptr, nullptr, "DS Grids", CountDsGridEntries, -1},
    {"ds priority", nullptr, nullptr, nullptr, nullptr, "DS Priority", CountDsPrioEntries, -1},
    {"ds stack", nullptr, nullptr, nullptr, nullptr, "DS Stacks", CountDsStackEntries, -1},
    {"buffer", nullptr, nullptr, nullptr, nullptr, "Buffers", CountBuffers, -1},
};

}  // namespace

// Only the name "data", Quit and the two tables are filled in; the other slots stay null or empty.
ModuleRecord const g_DataModule = {"data", nullptr, nullptr, Quit, kFamilies, {}, kKinds};
