/*
 * Script built-ins for the runtime's debug mode and the application surface. Each setter reads its
 * first argument as a real, compares it with 0.5 and stores a global flag. The getters read global
 * state back into the result. The table at the end binds each handler to its script name and
 * argument count through Wexo_AddRows.
 */
#include "platform/application_functions.h"

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "gfx/application_surface.h"
#include "gfx/full_screen.h"
#include "gfx/graphics_state.h"
#include "platform/registration.h"
#include "runner/run/options.h"

MX_BUILTIN(F_ZSLReleaseMode) { SetDebugMode(ArgReal(argc, args, 0) < 0.5 ? 1 : 0); }

MX_BUILTIN(F_ZSLApplicationSurfaceDrawEnable) {
  g_Application_Surface_Autodraw = ArgReal(argc, args, 0) > 0.5;
}

MX_BUILTIN(F_ApplicationGetPos) {
  int edges[4];
  Get_FullScreenOffset(edges[0], edges[1], edges[2], edges[3]);
  FREE_RValue(&result);
  result.flags = 0;
  result.kind = VALUE_ARRAY;
  result.pRefArray = ARRAY_RefAlloc(&result);
  // Element i takes edges[i], so the array keeps the order in which Get_FullScreenOffset fills its
  // four outputs. Filling starts at the highest index.
  for (int i = 3; i >= 0; --i) {
    RValue edge = g_undefined;
    edge.kind = VALUE_REAL;
    edge.val = edges[i];
    SET_RValue_Array(&result, &edge, i);
  }
}

MX_BUILTIN(F_AppSurfaceEnable) {
  // The size the surface has now is the one to come back to when it is switched on again.
  if (g_AppSurfaceEnabled) {
    g_OldApplicationWidth = g_ApplicationWidth;
    g_OldApplicationHeight = g_ApplicationHeight;
  }
  // The size is saved only while the surface was enabled. Disabling twice in a row therefore keeps
  // the size saved by the first call.
  g_AppSurfaceEnabled = ArgReal(argc, args, 0) > 0.5;
}

MX_BUILTIN(F_AppSurfaceIsEnabled) { Result_SetReal(result, g_AppSurfaceEnabled ? 1.0 : 0.0); }

namespace {
BuiltinRegistration const kApplicationFunctions[] = {
    {"zsl_release_mode", F_ZSLReleaseMode, 1, true},
    {"application_surface_draw_enable", F_ZSLApplicationSurfaceDrawEnable, 1, true},
    {"application_get_position", F_ApplicationGetPos, 0, false},
    {"application_surface_enable", F_AppSurfaceEnable, 1, true},
    {"application_surface_is_enabled", F_AppSurfaceIsEnabled, 0, true},
};
}  // namespace

void Wexo_RegisterApplicationFunctions() { Wexo_AddRows(kApplicationFunctions); }
