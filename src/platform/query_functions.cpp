/*
 * Thin built-ins that forward platform queries to the runner's clock, the platform state, the host
 * hooks, os_info and the locale names. They are registered under their script names, and some
 * names share one handler.
 */
#include "platform/query_functions.h"

#include "code/builtin_result.h"
#include "core/timing.h"
#include "platform/host_hooks.h"
#include "platform/locale_names.h"
#include "platform/os_info.h"
#include "platform/platform_state.h"
#include "platform/registration.h"

// The clock's value is converted to double because a script result is a real.
MX_BUILTIN(F_Wexo_GetTimer) { Result_SetReal(result, static_cast<double>(Timing_Time())); }
MX_BUILTIN(F_Wexo_GetPlatform) { Result_SetReal(result, Wexo_GetPlatform_DoWork()); }
MX_BUILTIN(F_Wexo_GetDevice) { Result_SetReal(result, GetDeviceM()); }
MX_BUILTIN(F_Wexo_GetCPUDetails) { Result_SetReal(result, 0.0); }
MX_BUILTIN(F_Wexo_GetConfig) { QJCreateString(&result, Wexo_GetConfigName()); }
// Every call builds a new ds_map, and its index becomes the result; the script owns each map it
// receives.
MX_BUILTIN(F_Wexo_OsGetInfo) { Result_SetReal(result, Os_Get_Info()); }
MX_BUILTIN(F_Wexo_GetLanguage) { QJCreateString(&result, GetLanguageString()); }
MX_BUILTIN(F_Wexo_GetRegion) { QJCreateString(&result, GetRegionString()); }
// The permission name argument is never read, and both permission calls always answer 0.
MX_BUILTIN(F_Wexo_RequestPermission) { Result_SetReal(result, 0.0); }
MX_BUILTIN(F_Wexo_CheckPermission) { Result_SetReal(result, 0.0); }
MX_BUILTIN(F_CodeIsCompiled) { Result_SetReal(result, 1.0); }

namespace {
// get_timer and os_get_config reuse the handlers of Wexo_GetTimer and Wexo_GetConfig, so each pair
// always gives the same answer.
BuiltinRegistration const kQueryFunctions[] = {
    {"Wexo_GetTimer", F_Wexo_GetTimer, 0, false},
    {"Wexo_GetPlatform", F_Wexo_GetPlatform, 0, false},
    {"Wexo_GetDevice", F_Wexo_GetDevice, 0, false},
    {"Wexo_GetCPUDetails", F_Wexo_GetCPUDetails, 0, false},
    {"Wexo_GetConfig", F_Wexo_GetConfig, 0, false},
    {"get_timer", F_Wexo_GetTimer, 0, false},
    {"os_get_config", F_Wexo_GetConfig, 0, false},
    {"os_get_info", F_Wexo_OsGetInfo, 0, false},
    {"os_get_language", F_Wexo_GetLanguage, 0, false},
    {"os_get_region", F_Wexo_GetRegion, 0, false},
    {"os_request_permission", F_Wexo_RequestPermission, 1, false},
    {"os_check_permission", F_Wexo_CheckPermission, 1, false},
    {"code_is_compiled", F_CodeIsCompiled, 0, false},
};
}  // namespace

void Wexo_RegisterQueryFunctions() { Wexo_AddRows(kQueryFunctions); }
