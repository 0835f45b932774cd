#include "code/running_code.h"

VMExec* g_pCurrentExec = nullptr;

// No interpreter runs yet, so no context carries a code block.
const char* VMExec_CodeName(VMExec* /*exec*/) { return nullptr; }
