// The fatal error entries and the composition of the error report.
#include "code/error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "code/err_stream_console.h"
#include "code/stack_trace.h"
#include "code/vm.h"
#include "gameplay/game_functions.h"
#include "gameplay/timeline.h"
#include "gfx/shader_error.h"
#include "room/room_table.h"
#include "runner/event_context.h"
#include "runner/object_type.h"
#include "runner/run_state.h"
#include "script/js_fatal.h"

bool g_fSuppressErrors = false;
bool option_displayerrors = true;
bool option_aborterrors = false;
bool g_fNoErrorWindow = false;
bool aborterror = false;
bool Code_Error_Occured = false;
RefString* Code_Error_String = nullptr;
bool Display_Error_Occurred = false;
RefString* Display_Error_Message = nullptr;
int32_t g_ReturnCode = 0;

namespace {

// Reports the formatted message as fatal, then ends this game (launched by another game) or the process.
[[noreturn]] void EndProcess(int code) {
  fflush(stdout);
  fflush(stderr);
  exit(code);
}

void ReportFatal(const char* format, va_list ap, int exitCode) {
  char message[ERROR_MESSAGE_SIZE];
  vsnprintf(message, sizeof message, format, ap);
  Error_Show_Action(message, true);
  if (g_bLaunchedFromPlayer) {
    QJZSL_game_end(0, nullptr);
    return;
  }
  EndProcess(exitCode);
}

void OutputRule(TErrStreamConsole& console, char c) {
  char rule[ERROR_RULE_LENGTH + 1];
  memset(rule, c, ERROR_RULE_LENGTH);
  rule[ERROR_RULE_LENGTH] = '\0';
  console.Output("%s\n", rule);
}

}  // namespace

void QJError(const char* format, ...) {
  if (g_fSuppressErrors) {
    Code_Error_Occured = true;
    return;
  }
  va_list ap;
  va_start(ap, format);
  ReportFatal(format, ap, 1);
  va_end(ap);
}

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
  ReportFatal(format, ap, -1);
  va_end(ap);
}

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
  const char* prefix = fatal ? "FATAL " : "";
  int actionNumber = Current_Action_Index + 1;

  // The script line of the running bytecode, when it has debug information.
  VMExec* exec = g_pCurrentExec;
  VMDebugInfo* info = nullptr;
  char* sourceName = nullptr;
  int lineNumber = -1;
  if (exec != nullptr && exec->debugInfo != nullptr) {
    info = VM::DebugInfo(exec->debugInfo, exec->pc);
    lineNumber = VM::DebugLineNumber(info, exec->sourceText, &sourceName);
    actionNumber = ErrorReport_ActionNumber(sourceName, actionNumber);
  }

  TErrStreamConsole traceback;
  OutputRule(traceback, '-');
  for (SQJStackTrace* record = *QJStackTraceHead(); record != nullptr; record = record->pNext) {
    const char* name = record->pName != nullptr ? record->pName : "";
    if (record->line < 0)
      traceback.Output("called from - %s\n", name);
    else
      traceback.Output("called from - %s (line %d)\n", name, record->line);
  }

  static char s_context[ERROR_CONTEXT_SIZE];
  switch (Current_Event_Type) {
    case EVENT_TYPE_TIMELINE:
      snprintf(s_context, sizeof s_context,
               "%sERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%s", prefix, actionNumber,
               Current_Event_Number, TimeLine_Name(Current_Object), message);
      break;
    case EVENT_TYPE_SHADER:
      snprintf(s_context, sizeof s_context, "%s%s\n\n\n%s\n",
               g_ShaderVorP ? "FATAL ERROR in Fragment Shader compilation\n\nShaderName: "
                            : "FATAL ERROR in Vertex Shader compilation\n\nShaderName: ",
               g_ShaderErrorName != nullptr ? g_ShaderErrorName : "", message);
      break;
    case EVENT_TYPE_ROOM_CODE:
      snprintf(s_context, sizeof s_context, "%sFATAL ERROR in Room Creation Code for room %s\n\n\n%s\n",
               prefix, Room_Name(Current_Room), message);
      break;
    default:
      snprintf(s_context, sizeof s_context, "%sERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%s",
               prefix, actionNumber, Get_Event_Name(Current_Event_Type, Current_Event_Number),
               Object_Name(Current_Object), message);
      break;
  }

  TErrStreamConsole report;
  OutputRule(report, '#');
  report.Output("%s\n", s_context);
  if (exec != nullptr) {
    const char* codeName = exec->codeName != nullptr ? exec->codeName : "";
    if (exec->debugInfo != nullptr)
      report.Output(" at %s (line %d) - %s\n", sourceName != nullptr ? sourceName : codeName, lineNumber,
                    VM::DebugLine(info, exec->sourceText));
    else
      report.Output("at %s\n", codeName);
  }
  OutputRule(report, '#');
  report.Output("%s", traceback.Text());
  free(sourceName);

  if (!aborterror) Error_Show(report.Text(), fatal);
}

void INITIALIZE_Code_Error() {
  // The object model's fatal errors are runtime errors.
  g_pJSFatalError = [](const char* message) { QJError("%s", message); };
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
