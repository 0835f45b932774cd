// The display of a report and the decision whether the game goes on.
#include "code/error.h"
#include "code/error_form.h"
#include "core/console.h"
#include "gfx/full_screen.h"
#include "input/io_state.h"
#include "runner/run_state.h"

void Error_Show(const char* text, bool fatal) {
  // Once a report has started an abort, later reports are ignored.
  if (aborterror) return;
  if (text == nullptr) text = "";
  bool stop = fatal || option_aborterrors;
  if (!g_fNoErrorWindow) {
    ExitFullScreen();
    if (option_displayerrors) {
      // A stopping error shows the form without a choice; otherwise the form's answer decides
      // whether to stop.
      if (stop)
        ShowForm(text, false);
      else
        stop = ShowForm(text, true);
    }
  }
  IO_Clear();
  // The new message is made before the old reference is released.
  RefString* previous = Display_Error_Message;
  Display_Error_Message = RefString::Create(text);
  if (previous != nullptr) previous->dec();
  if (!g_fSuppressErrors) rel_csol->Output("ERROR!!! :: %s\n", text);
  Display_Error_Occurred = true;
  if (stop) {
    aborterror = true;
    New_Room = ROOM_CHANGE_STOP;
    Terminate();
  }
}
