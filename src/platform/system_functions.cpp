/*
 * Script functions for network reachability, power saving and the orientation lock, entered into
 * the builtin table as the three rows of kSystemFunctions by Wexo_RegisterSystemFunctions.
 */
#include "platform/system_functions.h"

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "core/argument_getters.h"
#include "platform/host_hooks.h"
#include "platform/network_reachability.h"
#include "platform/registration.h"
#include "runner/run/default_orientation.h"

MX_BUILTIN(F_Wexo_IsNetworkConnected) { Result_SetReal(result, GetIsNetworkConnected() ? 1.0 : 0.0); }

MX_BUILTIN(F_Wexo_PowersaveEnable) {
  // With no argument nothing changes.
  if (argc > 0) QJPowersaveEnable(QJGetBool(args, 0));
}

MX_BUILTIN(F_Wexo_LockOrientation) {
  // A positive flag allows only the orientation GetOrientation reports now, so 1 gives (false,
  // true, false, false). Otherwise the game's four default orientation settings are allowed again.
  if (ArgReal(argc, args, 0) > 0.0) {
    int const o = GetOrientation();
    RestrictOrientation(o == 0, o == 1, o == 2, o == 3);
  } else {
    RestrictOrientation(g_DefaultOrient_landscape != 0, g_DefaultOrient_portrait != 0,
                        g_DefaultOrient_landscapeFlipped != 0, g_DefaultOrient_portraitFlipped != 0);
  }
  Result_SetReal(result, 0.0);
}

namespace {
BuiltinRegistration const kSystemFunctions[] = {
    {"os_is_network_connected", F_Wexo_IsNetworkConnected, 0, false},
    {"os_powersave_enable", F_Wexo_PowersaveEnable, 1, false},
    {"os_lock_orientation", F_Wexo_LockOrientation, 1, false},
};
}  // namespace

void Wexo_RegisterSystemFunctions() { Wexo_AddRows(kSystemFunctions); }
