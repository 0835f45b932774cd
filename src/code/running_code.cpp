#include "code/running_code.h"


// No interpreter runs yet, so no context carries a code block.
const char* VMExec_CodeName(VMExec* /*exec*/) { return nullptr; }
