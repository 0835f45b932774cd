#pragma once
// Stand-ins for extension functions the game names but this platform does not provide.
#include "code/function_table.h"

MX_BUILTIN(F_ExtensionStubFuncReal);    // the real 0
MX_BUILTIN(F_ExtensionStubFuncString);  // the empty string

// extension_stubfunc_real, extension_stubfunc_string.
void Wexo_RegisterExtensionStubFunctions();
