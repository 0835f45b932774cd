/*
 * Holds the global running-context pointer and reads a context's code name, giving null for a null
 * context.
 */
#include "code/running_code.h"

#include "code/vm_exec.h"

VMExec* g_pCurrentExec = nullptr;

const char* VMExec_CodeName(VMExec* exec) { return exec != nullptr ? exec->codeName : nullptr; }
