// Conversion instructions; not run yet: they leave the stack as it is.
#include "code/vm_instructions.h"

MX_VM_HANDLER(DoConv) { return sp; }
MX_VM_HANDLER(DoConvIntToVariable) { return sp; }
