#include "platform/platform_functions.h"

#include "code/js_startup.h"
#include "platform/ads_functions.h"
#include "platform/host_hooks.h"
#include "platform/pause_event.h"
#include "platform/platform_state.h"
#include "platform/unsupported_console_functions.h"
#include "platform/winphone_functions.h"

namespace {
// The registration groups in their fixed order. A group whose family is not part of the runtime yet is
// empty and registers nothing; its family takes this slot, so the indices of the groups around it keep
// their order.
using WexoGroup = void (*)();
WexoGroup const kWexoGroups[WEXO_GROUP_COUNT] = {
    nullptr,                         // virtual keys
    nullptr,                         // achievements and leaderboards
    nullptr,                         // cloud saves
    nullptr,                         // URLs
    Wexo_RegisterAdsFunctions,       // advertising, rating and clickable buttons
    nullptr,                         // timer and platform queries
    nullptr,                         // display
    nullptr,                         // social-network names
    nullptr,                         // device input
    Wexo_RegisterPauseFunctions,     // pause and focus
    nullptr,                         // encoding and hashing
    nullptr,                         // network, power saving and orientation
    nullptr,                         // analytics
    Wexo_RegisterWinPhoneFunctions,  // phone tiles
    nullptr,                         // release mode and application surface
    nullptr,                         // player launch
    nullptr,                         // extension stubs
    Wexo_RegisterConsoleFunctions,   // console names
};
}  // namespace

void InitWexoFunctions() {
  Wexo_CreateMutexes();
  InitWexoFunctionsM();
  for (WexoGroup group : kWexoGroups) {
    if (group != nullptr) group();
  }
  // The object model's intrinsics follow the platform's families.
  InitJavaScriptFunctions();
}

void UpdateWexoFunctions() {
  UpdateWexoFunctionsM();
  UpdateOSEvents();
}

void QuitWexoFunctions() { QuitWexoFunctionsM(); }
