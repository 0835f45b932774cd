// The checked variable read of compiled code.
#include "code/error.h"
#include "code/variable_access.h"
#include "code/vm.h"
#include "core/variable_scope_resolver.h"

// Performs a target-code read and, when it fails, raises one error chosen by cause. An index out
// of range is detected through g_fIndexOutOfRange, which is cleared first so an old flag cannot
// leak in. Otherwise a missing instance is reported, and failing both, a generic message naming
// the target.
void QJZSL_ErrCheck_Variable_GetValue(int target, int variable, int index, RValue* out) {
  g_fIndexOutOfRange = false;
  if (Variable_GetValue(target, variable, index, out)) return;
  if (g_fIndexOutOfRange) {
    QJError("Variable Index [%d,%d] out of range [%d,%d] - %d.%d(%d,%d)", g_nIndexOutOfRange1,
            g_nIndexOutOfRange2, g_nMaxIndexRange1, g_nMaxIndexRange2, target, variable, variable, index);
  } else if (g_fInstanceNotFound) {
    QJError("Unable to find any instance for object index '%d' name '%s'", target, Variable_ObjectIndexName(target));
  } else {
    // Without a running bytecode context self stays -1.
    if (target == -1 && g_pCurrentExec != nullptr) g_VariableScope.instanceIdOf(g_pCurrentExec->self, &target);
    QJError("Variable Get %d (%d, %d)", target, variable, index);
  }
}
