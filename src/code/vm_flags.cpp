/*
 * Storage for the interpreter's two debug switches; both start off.
 */
#include "code/vm_flags.h"

bool g_fVMDebug = false;
bool g_fJSIgnoreBadRefs = false;
