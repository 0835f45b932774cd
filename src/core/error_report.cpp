// The fatal error entries, the composition of the error report and its display.
#include "core/error_report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/console.h"
#include "core/err_stream_console.h"

bool g_fSuppressErrors = false;
bool option_displayerrors = true;
bool option_aborterrors = false;
bool option_variableerrors = false;
bool g_fNoErrorWindow = false;
bool aborterror = false;
bool Code_Error_Occured = false;
RefString* Code_Error_String = nullptr;
bool Display_Error_Occurred = false;
RefString* Display_Error_Message = nullptr;
int32_t g_ReturnCode = 0;
ErrorReportHooks g_ErrorReportHooks = {};

namespace {

[[noreturn]] void EndProcess(int code) {
  fflush(stdout);
  fflush(stderr);
  exit(code);
}

// The rule is 92 copies of the character and a newline, one line of 93 characters.
void OutputRule(TErrStreamConsole& console, char c) {
  char rule[ERROR_RULE_LENGTH + 1];
  memset(rule, c, ERROR_RULE_LENGTH);
  rule[ERROR_RULE_LENGTH] = '\0';
  console.Output("%s\n", rule);
}

}  // namespace

// Releases the references held in both strings before clearing the pointers.
void ErrorReport_ResetState() {
  g_fSuppressErrors = false;
  option_displayerrors = true;
  option_aborterrors = false;
  g_fNoErrorWindow = false;
  aborterror = false;
  Code_Error_Occured = false;
  Display_Error_Occurred = false;
  if (Code_Error_String != nullptr) Code_Error_String->dec();
  Code_Error_String = nullptr;
  if (Display_Error_Message != nullptr) Display_Error_Message->dec();
  Display_Error_Message = nullptr;
  g_ReturnCode = 0;
}

// Always shows the report as fatal; it returns to the caller only when the endLaunchedGame hook
// answers true.
void ErrorReport_RaiseV(const char* format, va_list ap, int exitCode) {
  char message[ERROR_MESSAGE_SIZE];
  vsnprintf(message, sizeof message, format, ap);
  Error_Show_Action(message, true);
  if (g_ErrorReportHooks.endLaunchedGame != nullptr && g_ErrorReportHooks.endLaunchedGame()) return;
  EndProcess(exitCode);
}

void QJError(const char* format, ...) {
  // A suppressed error is never formatted; only the flag records it.
  if (g_fSuppressErrors) {
    Code_Error_Occured = true;
    return;
  }
  va_list ap;
  va_start(ap, format);
  ErrorReport_RaiseV(format, ap, 1);
  va_end(ap);
}

// The digits are read back from the end: "zsl_Object_12" gives 12, "zsl_Object" gives 0, and a
// name not starting with "zsl_Object" gives the fallback.
int ErrorReport_ActionNumber(const char* sourceName, int fallback) {
  if (sourceName == nullptr || strncmp(sourceName, "zsl_Object", 10) != 0) return fallback;
  const size_t length = strlen(sourceName);
  size_t first = length;
  while (first > 0 && sourceName[first - 1] >= '0' && sourceName[first - 1] <= '9') --first;
  int number = 0;
  for (size_t i = first; i < length; ++i) {
    number = number * 10 + (sourceName[i] - '0');
    if (number > 99999999) break;  // keep a long digit run from overflowing
  }
  return number;
}

void Error_Show_Action(const char* message, bool fatal) {
  if (message == nullptr) message = "";
  g_ReturnCode = 1;
  const ErrorReportHooks& hooks = g_ErrorReportHooks;
  const char* prefix = fatal ? "FATAL " : "";
  // The hook gives an index, so one is added to make the number shown; scriptPosition may then
  // replace it.
  int actionNumber = (hooks.runningAction != nullptr ? hooks.runningAction() : 0) + 1;

  // The script line of the running code, when it has one.
  TErrStreamConsole position;
  if (hooks.scriptPosition != nullptr) hooks.scriptPosition(position, &actionNumber);

  TErrStreamConsole traceback;
  OutputRule(traceback, '-');
  if (hooks.callChain != nullptr) hooks.callChain(traceback);

  // Static so the 32 KiB area does not sit on the stack.
  static char s_context[ERROR_CONTEXT_SIZE];
  if (hooks.context != nullptr)
    hooks.context(s_context, sizeof s_context, prefix, actionNumber, message);
  else
    snprintf(s_context, sizeof s_context, "%s", message);

  // The report is a '#' rule, the context ending in the message, the position line, another '#'
  // rule, then the traceback, which starts with a '-' rule.
  TErrStreamConsole report;
  OutputRule(report, '#');
  report.Output("%s\n", s_context);
  report.Output("%s", position.Text());
  OutputRule(report, '#');
  report.Output("%s", traceback.Text());

  // The report is composed even while an abort is under way, but only shown when no earlier error
  // has stopped the game.
  if (!aborterror) Error_Show(report.Text(), fatal);
}

void Error_Show(const char* text, bool fatal) {
  if (aborterror) return;
  if (text == nullptr) text = "";
  const ErrorReportHooks& hooks = g_ErrorReportHooks;
  // Fatal errors and the abort option stop the game whatever the window answers; only a non-fatal
  // error asks the window, and without a window it goes on.
  bool stop = fatal || option_aborterrors;
  if (!g_fNoErrorWindow) {
    if (hooks.leaveFullScreen != nullptr) hooks.leaveFullScreen();
    if (option_displayerrors && hooks.showWindow != nullptr) {
      if (stop)
        hooks.showWindow(text, false);
      else
        stop = hooks.showWindow(text, true);
    }
  }
  if (hooks.clearInput != nullptr) hooks.clearInput();
  RefString* previous = Display_Error_Message;
  // The new string is made before the old one is released, so a text that came from the previous
  // message is still intact while Create reads it.
  Display_Error_Message = RefString::Create(text);
  if (previous != nullptr) previous->dec();
  if (!g_fSuppressErrors) rel_csol->Output("ERROR!!! :: %s\n", text);
  Display_Error_Occurred = true;
  if (stop) {
    // Set before stopGame runs, so errors raised while stopping are not shown again.
    aborterror = true;
    if (hooks.stopGame != nullptr) hooks.stopGame();
  }
}
