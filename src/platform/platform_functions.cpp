#include "platform/platform_functions.h"

#include "code/js_startup.h"
#include "platform/achievement_cache.h"
#include "platform/achievement_functions.h"
#include "platform/ads_functions.h"
#include "platform/analytics_functions.h"
#include "platform/application_functions.h"
#include "platform/cloud_functions.h"
#include "platform/device_input_functions.h"
#include "platform/display_functions.h"
#include "platform/encoding_functions.h"
#include "platform/extension_stub_functions.h"
#include "platform/host_hooks.h"
#include "platform/pause_event.h"
#include "platform/platform_state.h"
#include "platform/player_functions.h"
#include "platform/query_functions.h"
#include "platform/system_functions.h"
#include "platform/unsupported_console_functions.h"
#include "platform/url_functions.h"
#include "platform/virtual_key_functions.h"
#include "platform/winphone_functions.h"

namespace {
// The registration groups in their fixed order. A group whose family is not part of the runtime yet is
// empty and registers nothing; its family takes this slot, so the indices of the groups around it keep
// their order.
using WexoGroup = void (*)();
WexoGroup const kWexoGroups[WEXO_GROUP_COUNT] = {
    Wexo_RegisterVirtualKeyFunctions,     // virtual keys
    Wexo_RegisterAchievementFunctions,    // achievements and leaderboards
    Wexo_RegisterCloudFunctions,          // cloud saves
    Wexo_RegisterURLFunctions,            // URLs
    Wexo_RegisterAdsFunctions,            // advertising, rating and clickable buttons
    Wexo_RegisterQueryFunctions,          // timer and platform queries
    Wexo_RegisterDisplayFunctions,        // display
    Wexo_RegisterSocialFunctions,         // social-network names
    Wexo_RegisterDeviceInputFunctions,    // device input
    Wexo_RegisterPauseFunctions,          // pause and focus
    Wexo_RegisterEncodingFunctions,       // encoding and hashing
    Wexo_RegisterSystemFunctions,         // network, power saving and orientation
    Wexo_RegisterAnalyticsFunctions,      // analytics
    Wexo_RegisterWinPhoneFunctions,       // phone tiles
    Wexo_RegisterApplicationFunctions,    // release mode and application surface
    Wexo_RegisterPlayerFunctions,         // player launch
    Wexo_RegisterExtensionStubFunctions,  // extension stubs
    Wexo_RegisterConsoleFunctions,        // console names
};
}  // namespace

void InitWexoFunctions() {
  Wexo_CreateMutexes();
  Achievement_ClearCache();
  // Records another run (or another build) left pending are read whether or not a service exists.
  UpdateCache(eCacheType_HiScore, nullptr, nullptr);
  InitWexoFunctionsM();
  for (WexoGroup group : kWexoGroups) {
    if (group != nullptr) group();
  }
  // The object model's intrinsics follow the platform's families.
  InitJavaScriptFunctions();
}

void UpdateWexoFunctions() {
  UpdateWexoFunctionsM();
  UpdateAchievementCache();
  UpdateOSEvents();
}

void QuitWexoFunctions() {
  FlushAchievementCache();
  QuitWexoFunctionsM();
}
