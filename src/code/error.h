#pragma once
// Runtime error reporting: the fatal errors of compiled code and of the interpreter, the error report with
// its context (object and event, time line, room or shader; script line; call chain), its display, and the
// error state the scripts can read. Main thread only.
#include <cstdint>

#include "core/rvalue.h"

class CCode;
class QJObjectBase;
struct VMExec;

// Errors are suppressed (the debugger's evaluator): nothing is shown or logged.
extern bool g_fSuppressErrors;
// Show the error window ("-noerrors" clears it).
extern bool option_displayerrors;
// Every error ends the game.
extern bool option_aborterrors;
// Never show a window ("-headless").
extern bool g_fNoErrorWindow;
// The game is being stopped because of an error: further errors are not shown.
extern bool aborterror;
// An error happened in the code now running (cleared by the code runners).
extern bool Code_Error_Occured;
// The text made by Code_Report_Error, or null.
extern RefString* Code_Error_String;
// An error has been shown, and its text (the built-in variables error_occurred and error_last).
extern bool Display_Error_Occurred;
extern RefString* Display_Error_Message;
// The process's exit code; every report sets it to 1.
extern int32_t g_ReturnCode;

// Formatted messages of QJError, VMError and QJprintf are cut to fit this many bytes.
constexpr int ERROR_MESSAGE_SIZE = 1024;
// The report's context text area.
constexpr int ERROR_CONTEXT_SIZE = 32768;
// Length of the '#' and '-' rules of the report.
constexpr int ERROR_RULE_LENGTH = 92;
static_assert(ERROR_RULE_LENGTH == 92);

// A fatal runtime error (printf-style). Suppressed: sets Code_Error_Occured and returns. Otherwise reports
// the message; a game launched by another game then ends itself, else the process ends with exit code 1.
void QJError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The interpreter's fatal error: sets Code_Error_Occured; suppressed, it stops the running bytecode (pc =
// codeSize, callDepth 0) and returns; otherwise as QJError with exit code -1.
void VMError(VMExec* exec, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Builds the report of a message (null counts as empty) and, unless aborterror is set, shows it.
void Error_Show_Action(const char* message, bool fatal);
// Shows a report, logs it, keeps it as the last error and decides whether the game stops.
void Error_Show(const char* text, bool fatal);
// Records the text of an error found at a character position of a code block's source (first error of a run
// only).
void Code_Report_Error(CCode* code, int position, const char* message);
// The action number of the report for a source name: the trailing decimal digits of a name beginning with
// "zsl_Object" (0 without digits), else `fallback`.
int ErrorReport_ActionNumber(const char* sourceName, int fallback);

// Writes the formatted text to the debug console.
void QJprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text of an integer in a radix (2 to 36); the buffer holds 34 bytes.
char* qjitoa(int value, char* buffer, int radix);
// A new script object with `slots` unset slots, class name "Locals" and no enclosing scope.
QJObjectBase* QJAllocLocalStackNew(int slots);

// Resets the error state to its start: nothing shown or recorded, options as after start-up.
void INITIALIZE_Code_Error();

// A variable read for compiled code (arguments as for Variable_GetValue) that turns a failed read into a
// fatal error naming the index out of range, the missing instance, or the variable.
void QJZSL_ErrCheck_Variable_GetValue(int target, int variable, int index, RValue* out);
