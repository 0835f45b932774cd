// The interpreter's fatal error, the script position and call chain of a report, and the error state's reset.
#include "code/error.h"

#include <cstdarg>
#include <cstdlib>

#include "code/running_code.h"
#include "code/stack_trace.h"
#include "code/vm.h"
#include "core/console.h"
#include "script/js_fatal.h"

// Code_Error_Occured is set even when errors are suppressed; with a null exec, a suppressed error
// changes nothing else.
void VMError(VMExec* exec, const char* format, ...) {
  Code_Error_Occured = true;
  if (g_fSuppressErrors) {
    if (exec != nullptr) {
      exec->pc = exec->codeSize;
      exec->callDepth = 0;
      exec->stopped = true;
    }
    return;
  }
  va_list ap;
  va_start(ap, format);
  ErrorReport_RaiseV(format, ap, -1);
  va_end(ap);
}

void ErrorReport_ScriptPosition(tagIConsole& out, int* actionNumber) {
  VMExec* exec = g_pCurrentExec;
  if (exec == nullptr) return;
  const char* codeName = exec->codeName != nullptr ? exec->codeName : "";
  if (exec->debugInfo == nullptr) {
    out.Output("at %s\n", codeName);
    return;
  }
  VMDebugInfo* info = VM::DebugInfo(exec->debugInfo, exec->pc);
  char* sourceName = nullptr;
  const int lineNumber = VM::DebugLineNumber(info, exec->sourceText, &sourceName);
  *actionNumber = ErrorReport_ActionNumber(sourceName, *actionNumber);
  out.Output(" at %s (line %d) - %s\n", sourceName != nullptr ? sourceName : codeName, lineNumber,
             VM::DebugLine(info, exec->sourceText));
  // The source name returned by the lookup belongs to this function; free does nothing when it is
  // null.
  free(sourceName);
}

void ErrorReport_CallChain(tagIConsole& out) {
  for (SQJStackTrace* record = *QJStackTraceHead(); record != nullptr; record = record->pNext) {
    const char* name = record->pName != nullptr ? record->pName : "";
    // A negative line marks a record with no known line.
    if (record->line < 0)
      out.Output("called from - %s\n", name);
    else
      out.Output("called from - %s (line %d)\n", name, record->line);
  }
}

void INITIALIZE_Code_Error() {
  // The object model's fatal errors are runtime errors.
  g_pJSFatalError = [](const char* message) { QJError("%s", message); };
  ErrorReport_ResetState();
}
