#pragma once
// Virtual keys: the script side of the on-screen key table (input/virtual_keys.h). A key's id is its entry
// index plus 1.
#include "code/function_table.h"

MX_BUILTIN(
    F_IO_AddVirtualKey);  // (x, y, width, height, key code) -> the new id, or -1 when the table is full
MX_BUILTIN(F_IO_DeleteVirtualKey);  // (id); no result
MX_BUILTIN(F_IO_ShowVirtualKey);    // (id); no result
MX_BUILTIN(F_IO_HideVirtualKey);    // (id); no result

// Wexo_AddVirtualKey ... virtual_key_hide.
void Wexo_RegisterVirtualKeyFunctions();
