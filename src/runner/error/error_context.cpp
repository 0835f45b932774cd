#include "runner/error/error_context.h"

#include <cstdio>
#include <cstring>

#include "code/error.h"
#include "gameplay/game_functions.h"
#include "gameplay/timeline.h"
#include "gfx/full_screen.h"
#include "gfx/shader_error.h"
#include "input/io_state.h"
#include "room/room_table.h"
#include "runner/error/error_form.h"
#include "runner/event/event_context.h"
#include "runner/load/game_file.h"
#include "runner/object/object_type.h"
#include "runner/run/run_state.h"

namespace {

// The report's context: the time line and its step, the shader being compiled, the room's creation code,
// the game file's path for its load, or the action of an object's event.
void WriteContext(char* out, size_t size, const char* prefix, int actionNumber, const char* message) {
  switch (Current_Event_Type) {
    case EVENT_TYPE_TIMELINE:
      snprintf(out, size, "%sERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%s", prefix,
               actionNumber, Current_Event_Number, TimeLine_Name(Current_Object), message);
      break;
    case EVENT_TYPE_SHADER:
      snprintf(out, size, "%s%s\n\n\n%s\n",
               g_ShaderVorP ? "FATAL ERROR in Fragment Shader compilation\n\nShaderName: "
                            : "FATAL ERROR in Vertex Shader compilation\n\nShaderName: ",
               g_ShaderErrorName != nullptr ? g_ShaderErrorName : "", message);
      break;
    case EVENT_TYPE_LOAD:
      // The load's own text names the chunk and the offset, and the game file it was read from follows; no
      // object or event has a part in it.
      if (g_pGameFileName != nullptr && g_pGameFileName[0] != '\0') {
        const size_t length = strlen(message);
        snprintf(out, size, "%s%sGame file: %s\n", message, length > 0 && message[length - 1] == '\n' ? "" : "\n",
                 g_pGameFileName);
      } else {
        snprintf(out, size, "%s", message);
      }
      break;
    case EVENT_TYPE_ROOM_CODE:
      snprintf(out, size, "%sFATAL ERROR in Room Creation Code for room %s\n\n\n%s\n", prefix,
               Room_Name(Current_Room), message);
      break;
    default:
      snprintf(out, size, "%sERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%s", prefix, actionNumber,
               Get_Event_Name(Current_Event_Type, Current_Event_Number), Object_Name(Current_Object),
               message);
      break;
  }
}

void StopGame() {
  New_Room = ROOM_CHANGE_STOP;
  Terminate();
}

bool EndLaunchedGame() {
  if (!g_bLaunchedFromPlayer) return false;
  QJZSL_game_end(0, nullptr);
  return true;
}

}  // namespace

void INITIALIZE_ErrorReport_Hooks() {
  g_ErrorReportHooks = ErrorReportHooks{
      .runningAction = [] { return Current_Action_Index; },
      .scriptPosition = ErrorReport_ScriptPosition,
      .callChain = ErrorReport_CallChain,
      .context = WriteContext,
      .leaveFullScreen = ExitFullScreen,
      .showWindow = ShowForm,
      .clearInput = IO_Clear,
      .stopGame = StopGame,
      .endLaunchedGame = EndLaunchedGame,
  };
}
