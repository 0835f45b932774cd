// The comparison instruction; not run yet: it leaves the stack as it is.
#include "code/vm_instructions.h"

MX_VM_HANDLER(DoSet) { return sp; }
