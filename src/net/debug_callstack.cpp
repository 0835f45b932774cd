#include "net/debug_callstack.h"

MX_BUILTIN(F_VMGetCallStack) {}
