#pragma once
// Runtime error reporting of the code floor: the raise and report entry points and the error state
// (core/error_report.h), the interpreter's fatal error, the script position and call chain a report names,
// errors in a code block's source, and small helpers. Main thread only.
#include "core/error_report.h"

class CCode;
class QJObjectBase;
struct VMExec;
class tagIConsole;

// The interpreter's fatal error: sets Code_Error_Occured; suppressed, it stops the running bytecode (pc =
// codeSize, callDepth 0) and returns; otherwise as QJError with exit code -1.
void VMError(VMExec* exec, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The report's script position: for running bytecode with debug information " at <source> (line N) -
// <line text>" (and the action number a "zsl_Object" source names), without it "at <code name>"; nothing
// when no bytecode runs.
void ErrorReport_ScriptPosition(tagIConsole& out, int* actionNumber);
// The report's call chain: one "called from - <name>" line (with its line number when known) per record.
void ErrorReport_CallChain(tagIConsole& out);
// Records the text of an error found at a character position of a code block's source (first error of a run
// only).
void Code_Report_Error(CCode* code, int position, const char* message);

// Writes the formatted text to the debug console.
void QJprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text of an integer in a radix (2 to 36); the buffer holds 34 bytes.
char* qjitoa(int value, char* buffer, int radix);
// A new script object with `slots` unset slots, class name "Locals" and no enclosing scope.
QJObjectBase* QJAllocLocalStackNew(int slots);

// Makes the object model's fatal errors runtime errors and resets the error state (ErrorReport_ResetState).
void INITIALIZE_Code_Error();

// A variable read for compiled code (arguments as for Variable_GetValue) that turns a failed read into a
// fatal error naming the index out of range, the missing instance, or the variable.
void QJZSL_ErrCheck_Variable_GetValue(int target, int variable, int index, RValue* out);
