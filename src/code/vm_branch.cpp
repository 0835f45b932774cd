// Branch instructions; not run yet: they leave the stack as it is.
#include "code/vm_instructions.h"

MX_VM_HANDLER(DoBranch) { return sp; }
MX_VM_HANDLER(DoBranchTrue) { return sp; }
MX_VM_HANDLER(DoBranchFalse) { return sp; }
