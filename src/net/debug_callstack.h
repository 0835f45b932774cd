#pragma once
// debug_get_callstack(): the script stack trace as an array of texts ("name:line", or the name alone), the
// innermost frame left out, ending with the number 0 (registered by the miscellaneous family).
#include "code/function_table.h"

MX_BUILTIN(F_VMGetCallStack);
// The interpreter's call stack as one text: empty.
const char* vmGetCallStack();
