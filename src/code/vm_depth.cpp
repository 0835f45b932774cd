/*
 * Counts open calls and nested runs against their limits, and refuses with an interpreter error
 * any call that would pass one.
 */
#include "code/vm_depth.h"

#include "code/error.h"

int g_VMCallDepth = 0;
int g_VMNestedRuns = 0;

bool VM_EnterCall(VMExec* exec, const char* name, bool nestedRun) {
  int limit = VM_MAX_CALL_DEPTH;
  if (nestedRun && g_VMNestedRuns >= VM_MAX_NESTED_RUNS) limit = VM_MAX_NESTED_RUNS;
  // A call is refused at 10000 open calls (naming 10000), or for a nested run once 1000 are open
  // (naming 1000).
  if (g_VMCallDepth >= VM_MAX_CALL_DEPTH || limit == VM_MAX_NESTED_RUNS) {
    VMError(exec, "Stack overflow in %s: more than %d nested calls", name != nullptr ? name : "<unknown>", limit);
    return false;
  }
  ++g_VMCallDepth;
  if (nestedRun) ++g_VMNestedRuns;
  return true;
}
