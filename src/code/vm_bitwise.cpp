// Bitwise, shift and unary instructions; not run yet: they leave the stack as it is.
#include "code/vm_instructions.h"

MX_VM_HANDLER(DoAnd) { return sp; }
MX_VM_HANDLER(DoOr) { return sp; }
MX_VM_HANDLER(DoXor) { return sp; }
MX_VM_HANDLER(DoNeg) { return sp; }
MX_VM_HANDLER(DoNot) { return sp; }
MX_VM_HANDLER(DoShl) { return sp; }
MX_VM_HANDLER(DoShr) { return sp; }
