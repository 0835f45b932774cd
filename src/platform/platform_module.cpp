#include "platform/platform_module.h"

#include "platform/metro_functions.h"
#include "platform/platform_functions.h"
#include "platform/platform_lifecycle.h"
#include "platform/steam_lifecycle.h"

namespace {

void Quit() {
  QuitWexoFunctions();
  Steam_Shutdown();
}

// The store layer back to off, so the next load makes its first start-up request again.
void Reset() { Steam_ResetState(); }

// The store, push, platform and tile families keep their places among the other folders' families.
constexpr BuiltinFamily kFamilies[] = {
    {nullptr, InitSteamFunctions},
    {nullptr, InitPushFunctions},
    {"Wexo..", InitWexoFunctions},
    {nullptr, InitMetroFunctions},
};

}  // namespace

ModuleRecord const g_PlatformModule = {"platform", INITIALIZE_PlatformSpecific, Reset, Quit, kFamilies, {}, {}};
