// Branch instructions: the target is the branch word's address plus 4 x the signed 23-bit offset.
#include "code/vm_exec.h"
#include "code/vm_format.h"
#include "code/vm_instructions.h"
#include "code/vm_stack.h"

namespace {
void Jump(uint32_t word, VMExec* exec) {
  exec->pc = exec->instrOffset + 4 * VM_BranchOffset(word);
  exec->nextIndex = exec->indexOfWord[exec->pc / 4];
}
}  // namespace

MX_VM_HANDLER(DoBranch) {
  Jump(word, exec);
  return sp;
}

MX_VM_HANDLER(DoBranchTrue) {
  if (VM_PopItem<int32_t>(&sp) != 0) Jump(word, exec);
  return sp;
}

MX_VM_HANDLER(DoBranchFalse) {
  if (VM_PopItem<int32_t>(&sp) == 0) Jump(word, exec);
  return sp;
}
