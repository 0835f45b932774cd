/*
 * Passes the per-device mouse built-ins on to the shared check routines and the view mouse
 * position routines. Scripts give the device first, but the check routines take the button first,
 * so the arguments are swapped on the way through.
 */
#include "input/device_mouse_functions.h"

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "draw/views_mouse.h"
#include "gameplay/input_check_functions.h"

// The check routines take (button, device); the built-ins are called with (device, button).
MX_BUILTIN(F_Wexo_MouseCheckButton) {
  // Argument 1 is the button and argument 0 is the device, so a script call with (2, 1) checks
  // button 1 of device 2.
  F_CheckMouseButton_Common(result, self, other, ArgInt32(argc, args, 1), ArgInt32(argc, args, 0));
}
MX_BUILTIN(F_Wexo_MouseCheckButtonPressed) {
  F_CheckMouseButtonPressed_Common(result, self, other, ArgInt32(argc, args, 1), ArgInt32(argc, args, 0));
}
MX_BUILTIN(F_Wexo_MouseCheckButtonReleased) {
  F_CheckMouseButtonReleased_Common(result, self, other, ArgInt32(argc, args, 1), ArgInt32(argc, args, 0));
}
MX_BUILTIN(F_Wexo_MouseX) { Result_SetReal(result, GR_Window_Views_Mouse_Get_X(ArgInt32(argc, args, 0))); }
MX_BUILTIN(F_Wexo_MouseY) { Result_SetReal(result, GR_Window_Views_Mouse_Get_Y(ArgInt32(argc, args, 0))); }
