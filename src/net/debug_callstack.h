#pragma once
// debug_get_callstack(): the interpreter's call stack as script text (registered by the miscellaneous
// family). The interpreter fills it in; until then the result stays undefined.
#include "code/function_table.h"

MX_BUILTIN(F_VMGetCallStack);
