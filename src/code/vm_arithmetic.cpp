// Arithmetic instructions (multiply, divide, remainder, modulo, add, subtract); not run yet: they leave the stack as it is.
#include "code/vm_instructions.h"

MX_VM_HANDLER(DoMul) { return sp; }
MX_VM_HANDLER(DoDiv) { return sp; }
MX_VM_HANDLER(DoRem) { return sp; }
MX_VM_HANDLER(DoMod) { return sp; }
MX_VM_HANDLER(DoAdd) { return sp; }
MX_VM_HANDLER(DoSub) { return sp; }
