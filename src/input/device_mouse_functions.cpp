#include "input/device_mouse_functions.h"

#include "code/builtin_result.h"

MX_BUILTIN(F_Wexo_MouseCheckButton) { Result_SetReal(result, 0.0); }
MX_BUILTIN(F_Wexo_MouseCheckButtonPressed) { Result_SetReal(result, 0.0); }
MX_BUILTIN(F_Wexo_MouseCheckButtonReleased) { Result_SetReal(result, 0.0); }
MX_BUILTIN(F_Wexo_MouseX) { Result_SetReal(result, 0.0); }
MX_BUILTIN(F_Wexo_MouseY) { Result_SetReal(result, 0.0); }
