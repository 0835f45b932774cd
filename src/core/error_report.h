#pragma once
// The raise and report entry points of runtime errors and the error state the scripts can read. A report is
// the message with its context (the event and object, time line, room or shader; the script line; the call
// chain); what the context names and what showing a report does (leave full screen, the error window, stop
// the game) are handed down by the floors that own them through `g_ErrorReportHooks`. Without them a report
// is the plain message, nothing is left or shown, and the game is not stopped. Main thread only.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "core/rvalue.h"

class tagIConsole;

// Errors are suppressed (the debugger's evaluator): nothing is shown or logged.
extern bool g_fSuppressErrors;
// Show the error window ("-noerrors" clears it).
extern bool option_displayerrors;
// Every error ends the game.
extern bool option_aborterrors;
// Reading a variable that was never set is an error (the game option for uninitialised variables; the options
// chunk sets it, data/variable_list.cpp reads it).
extern bool option_variableerrors;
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

// What the floors above add to a report and do when one is shown. Every entry may be null (the default).
struct ErrorReportHooks {
  // The index of the running action (its number less one); null: 0.
  int (*runningAction)();
  // Where the running code stands: writes the report's position line to `out` and may replace the action
  // number by the one the running source's name carries; null: no position line.
  void (*scriptPosition)(tagIConsole& out, int* actionNumber);
  // Writes the call chain's lines to `out`; null: none.
  void (*callChain)(tagIConsole& out);
  // Writes the context naming where the error happened, ending in the message, into `out` (`prefix` is
  // "FATAL " or ""); null: the plain message.
  void (*context)(char* out, size_t size, const char* prefix, int actionNumber, const char* message);
  // Leaves full screen before a report is shown; null: nothing.
  void (*leaveFullScreen)();
  // Shows the report in the error window (the user may go on when `canIgnore`) and answers whether to stop
  // the game; null: no window, the game goes on unless the error is fatal.
  bool (*showWindow)(const char* text, bool canIgnore);
  // Forgets the input held when the report was shown; null: nothing.
  void (*clearInput)();
  // Stops the game after a report that ends it; null: nothing.
  void (*stopGame)();
  // After a fatal report: a game launched by another game ends itself and answers true; null or false: the
  // process ends.
  bool (*endLaunchedGame)();
};
extern ErrorReportHooks g_ErrorReportHooks;

// Resets the error state to its start: nothing shown or recorded, options as after start-up (the hooks stay).
void ErrorReport_ResetState();

// A fatal runtime error (printf-style). Suppressed: sets Code_Error_Occured and returns. Otherwise reports
// the message; a game launched by another game then ends itself, else the process ends with exit code 1.
void QJError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Reports the formatted message (cut to ERROR_MESSAGE_SIZE) as fatal, then ends a launched game or the
// process with `exitCode`.
void ErrorReport_RaiseV(const char* format, va_list ap, int exitCode);
// Builds the report of a message (null counts as empty) and, unless aborterror is set, shows it.
void Error_Show_Action(const char* message, bool fatal);
// Shows a report, logs it, keeps it as the last error and decides whether the game stops.
void Error_Show(const char* text, bool fatal);
// The action number of the report for a source name: the trailing decimal digits of a name beginning with
// "zsl_Object" (0 without digits), else `fallback`.
int ErrorReport_ActionNumber(const char* sourceName, int fallback);
